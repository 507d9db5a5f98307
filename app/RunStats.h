#pragma once
#include <cstdint>
#include <cstdio>

// Figures for the measurement scripts (tools/measure/), off unless the environment
// variable PELLVIK_STATS_FILE names a file. Then the shell appends one line at the
// first presented frame, one at every 25th step, one at every answer shown and one at
// shut-down, each "<event> <steady clock ns> <steps> <passes> <answers>". The program
// writes nothing otherwise, nor when the path holds anything but a regular file.
class RunStats {
public:
    static constexpr const char* Variable = "PELLVIK_STATS_FILE";
    static constexpr uint32_t StepsPerLine = 25;

    RunStats();
    ~RunStats();
    RunStats(const RunStats&) = delete;
    RunStats& operator=(const RunStats&) = delete;

    // After each pass's present.
    void afterPresent(uint32_t stepCount, bool answerShown) {
        if (file) record(stepCount, answerShown);
    }
    void atShutDown(uint32_t stepCount);

private:
    void record(uint32_t stepCount, bool answerShown);
    void line(const char* event, uint32_t stepCount);

    std::FILE* file = nullptr;
    uint64_t passes = 0;
    uint32_t answers = 0;
    uint32_t lastLineStep = 0;
    bool answerWasShown = false;
};

// The process-wide instance, which reads the environment once.
RunStats& runStats();
