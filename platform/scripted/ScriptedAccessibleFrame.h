#pragma once
#include <cstdint>
#include <string>

#include "platform/AccessibleFrame.h"

// Records what the shell tells assistive technology, for the game's tests: the current
// values, how many calls came (and how many announcements and clears), and the last
// call as one line ("screen <name> | <description>", "question <text>",
// "announce <word>", "clear"). Counts rather than a log, so a long scripted run (the
// soak) keeps a fixed size.
class ScriptedAccessibleFrame : public AccessibleFrame {
public:
    void describeScreen(const char* name, const char* description, Entry entry) override {
        this->name = name;
        this->description = description;
        hasEntry = entry == Entry::Present;
        emptyDescriptions += this->description.empty() ? 1 : 0;
        record("screen " + this->name + " | " + this->description);
    }
    void setQuestion(const char* text) override {
        question = text;
        record("question " + question);
    }
    void announceAnswer(const char* word) override {
        answer = word;
        ++announcements;
        record("announce " + answer);
    }
    void clearAnswer() override {
        answer.clear();
        ++clears;
        record("clear");
    }

    std::string name;
    std::string description;
    bool hasEntry = false;
    std::string question;
    std::string answer;
    uint64_t calls = 0;
    uint64_t announcements = 0;
    uint64_t clears = 0;
    // Screens told with no text at all.
    uint64_t emptyDescriptions = 0;
    std::string lastCall;

private:
    void record(std::string call) {
        ++calls;
        lastCall = std::move(call);
    }
};
