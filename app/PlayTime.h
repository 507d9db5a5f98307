#pragma once
#include <cstdint>

// The process-wide play-time counters kept by the game runner, in milliseconds, both 0
// at start. `accumulated`: every play segment completed since the program started
// (added to the stored "time" at exit, read by the statistics report). `question`: the
// segments completed since the last new question (copied when a best record is made).
struct PlayTime {
    uint32_t accumulated = 0;
    uint32_t question = 0;
};

PlayTime& playTime();
