#pragma once
#include <string>

#include "platform/AccessibleFrame.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _AtkObject AtkObject;

// The game view as ATK (GTK's accessibility, which Orca reads) sees it. The drawing
// area the window shows the frame on comes from here. Its accessible object is GTK's to
// make (GTK makes one for the widget with the keyboard focus, in every program); the
// children are made only when something asks that object for them, or when the first
// answer must be shown. Until then the calls below only keep the values (in UTF-8).
//
// The tree: the drawing area is named after the screen and described by the text on
// it; on the question screen it has two children, an editable single-line entry whose
// text is the question (labelled by the screen's instruction) and a notification (a
// polite live region) that holds the answer word and is shown once per answer. While
// the drawing area has the keyboard focus, the entry has the reader's focus on the
// question screen and the view has it elsewhere; each text reaches the reader once.
//
// Owned by the Linux platform, which outlives the window. All calls on GTK's thread.
class GtkAccessibleFrame : public AccessibleFrame {
public:
    GtkAccessibleFrame() = default;
    GtkAccessibleFrame(const GtkAccessibleFrame&) = delete;
    GtkAccessibleFrame& operator=(const GtkAccessibleFrame&) = delete;
    ~GtkAccessibleFrame() override;

    // A new drawing area bound to this frame (one at a time; a second one takes over).
    GtkWidget* newDrawingArea();

    void describeScreen(const char* name, const char* description, Entry entry) override;
    void setQuestion(const char* text) override;
    void announceAnswer(const char* word) override;
    void clearAnswer() override;

    // For the accessible objects, in UTF-8.
    const std::string& nameText() const { return name; }
    const std::string& descriptionText() const { return description; }
    const std::string& questionText() const { return question; }
    const std::string& answerText() const { return answer; }
    bool hasEntry() const { return entry; }
    AtkObject* questionObject() const { return questionAccessible; }
    AtkObject* answerObject() const { return answerAccessible; }
    GtkWidget* drawingArea() const { return area; }

    // Called by the drawing area's accessible object when GTK makes it and when it goes.
    void accessibleMade(AtkObject* frameAccessible);
    void accessibleGone();
    // Something asked the drawing area's accessible about its children: they are made
    // now, not before.
    void childrenAsked();
    // The keyboard focus entered or left the drawing area (GTK tells its accessible).
    void focusChanged(bool in);
    // The reader was told that the view or its entry has the focus.
    void focusTold();

private:
    void releaseArea();
    void releaseAccessibles();
    void dropAccessibles();
    AtkObject* newChild(unsigned long type, int role);
    // What has the reader's focus while the drawing area has the keyboard's: the entry
    // on the question screen, the view itself otherwise.
    AtkObject* focusObject();

    std::string name;
    std::string description;
    std::string question;
    std::string answer;
    bool entry = false;

    GtkWidget* area = nullptr;
    // Null until assistive technology asks; the children are ours, the frame's is GTK's.
    AtkObject* frameAccessible = nullptr;
    AtkObject* questionAccessible = nullptr;
    AtkObject* answerAccessible = nullptr;
    // The reader was told that the focus is in the view (or its entry).
    bool readerFocus = false;
};
