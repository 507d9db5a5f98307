#pragma once
#include "platform/AccessibleFrame.h"

// The game view for screen readers on the page: the canvas is named and described by
// the screen shown, the question is the value of the labelled text field over the
// entry (the field the on-screen keyboard types into), and the answer word goes into a
// polite ARIA live region, which reads it once.
class WebAccessibleFrame : public AccessibleFrame {
public:
    void describeScreen(const char* name, const char* description, Entry entry) override;
    void setQuestion(const char* text) override;
    void announceAnswer(const char* word) override;
    void clearAnswer() override;
};
