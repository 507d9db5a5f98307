#pragma once

// What assistive technology (screen readers) is told about the game view, which is
// otherwise only pixels. The shell feeds it after each pass of the main loop, and
// only with changes: the screen shown, the question as it is typed, the answer word
// when it appears and its removal when a new question starts.
//
// Every text is NUL-terminated CP1252 with the real letters (never the bitmap font's
// stand-ins), and is only valid during the call: the backend copies what it keeps and
// converts it to its platform's encoding. Backends build nothing for assistive
// technology until something asks for it; until then a call only records the value.
class AccessibleFrame {
public:
    // Whether the screen shown has the question entry.
    enum class Entry { Absent, Present };

    virtual ~AccessibleFrame() = default;

    // The screen shown: the name of the game view and a description of what it says
    // (either may be empty). On a screen with the entry the description is the
    // instruction that asks for the question, which may serve as the entry's label.
    virtual void describeScreen(const char* name, const char* description, Entry entry) = 0;
    // The question as typed so far (empty when there is none).
    virtual void setQuestion(const char* text) = 0;
    // The answer word has appeared: announce it once, politely (after what is being
    // read). Stays readable until clearAnswer.
    virtual void announceAnswer(const char* word) = 0;
    // A new question: the answer word is gone.
    virtual void clearAnswer() = 0;
};
