#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

// Records every message box shown and answers from a queue that the test fills; with
// the queue empty it answers as the box's first button would (Ok or Yes).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Shown {
        WindowId owner = 0;
        std::string text;
        std::string caption;
        MessageButtons buttons = MessageButtons::Ok;
    };

    MessageAnswer show(WindowId owner, const char* text, const char* caption,
                       MessageButtons buttons) override;
    void queueAnswer(MessageAnswer answer) { answers.push_back(answer); }

    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
};
