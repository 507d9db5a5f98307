#pragma once
#include "platform/WindowId.h"

// Native push buttons that the button bar places beside the game view. A click on one
// reaches the main window, which asks the bar for the button's command.
class NativeButtons {
public:
    virtual ~NativeButtons() = default;
    enum class Lines { Single, Multi };
    // Creates a button child of `parent` at (x, y) in the parent's client area.
    // Returns 0 when the button could not be made.
    virtual WindowId createButton(WindowId parent, const char* caption, int x, int y, int width, int height,
                                  Lines lines) = 0;
    virtual void setCaption(WindowId button, const char* caption) = 0;
    // Moves the button to (x, y) keeping its size, and repaints it.
    virtual void moveButton(WindowId button, int x, int y, int width, int height) = 0;
    // Draws the caption in the system's message font at `scale` times its size (1 when
    // the button is made).
    virtual void setTextScale(WindowId button, int scale) = 0;
};
