#pragma once
#include <cstdint>

#include "platform/WindowId.h"

class NativeButtons;

// The column of push buttons beside the game view, as the main window and the text
// translation see it. The shell owns the column and lays it out before the window is
// created; the window makes the buttons' native windows, maps a click to its command
// and moves the buttons when the frame moves. Buttons are numbered from 0 in the
// column's order.
class ButtonColumn {
public:
    // The pixels the column takes beside the frame.
    virtual int32_t barWidth() const = 0;
    virtual int buttonCount() const = 0;
    // The caption shown now (a text key until translated); never null.
    virtual const char* caption(int index) const = 0;
    virtual void setCaption(int index, const char* text) = 0;
    // The native window of that button; 0 before createWindows or when it failed.
    virtual WindowId buttonWindow(int index) const = 0;
    virtual void createWindows(WindowId parent, NativeButtons& natives) = 0;
    // The command of the button whose window is `sender`; 0 when none is.
    virtual int32_t commandFor(WindowId sender) = 0;
    // Places every button window at its position plus (dx, dy), the frame's origin.
    virtual void moveAll(int32_t dx, int32_t dy) = 0;
    // The same for a frame shown at `scale` device pixels per frame pixel with its
    // origin at (x, y): positions and sizes are multiplied, and the captions' text is
    // drawn at that multiple of its size. A `bottom` above 0 (frame pixels below the
    // frame's top) cuts buttons off there, as the client area does in the window.
    virtual void placeAll(int32_t x, int32_t y, int32_t scale, int32_t bottom) = 0;

protected:
    ~ButtonColumn() = default;
};
