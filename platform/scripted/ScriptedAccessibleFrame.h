#pragma once
#include <string>
#include <vector>

#include "platform/AccessibleFrame.h"

// Records what the shell tells assistive technology: the current values, and every
// call in order as one line ("screen <name> | <description>", "entry", "question
// <text>", "announce <word>", "clear"), for the game's tests.
class ScriptedAccessibleFrame : public AccessibleFrame {
public:
    void describeScreen(const char* name, const char* description, Entry entry) override {
        this->name = name;
        this->description = description;
        hasEntry = entry == Entry::Present;
        calls.push_back("screen " + this->name + " | " + this->description);
    }
    void setQuestion(const char* text) override {
        question = text;
        calls.push_back("question " + question);
    }
    void announceAnswer(const char* word) override {
        answer = word;
        calls.push_back("announce " + answer);
    }
    void clearAnswer() override {
        answer.clear();
        calls.push_back("clear");
    }

    std::string name;
    std::string description;
    bool hasEntry = false;
    std::string question;
    std::string answer;
    std::vector<std::string> calls;
};
