#pragma once
#include <cstdint>

// What the main window knows about the pointer, in frame pixels. The window writes it
// whenever pointer events arrive; the mouse device reads it once per game step and
// clears it when the runner resets the devices. Owned by the mouse device; the window
// holds a reference and never reads it back.
struct PointerInput {
    // Relative to the frame image's top-left pixel, in 16-bit arithmetic as the window
    // messages carry them (a pointer left of the frame wraps to a large value).
    uint16_t x = 0;
    uint16_t y = 0;
    int32_t primaryDown = 0;    // left button held
    int32_t secondaryDown = 0;  // right button held
    // The button went down since the mouse device last read the record, however soon it
    // came up again (a touchpad tap, a quick click): the read counts it as held.
    int32_t primaryWentDown = 0;
    int32_t secondaryWentDown = 0;

    enum class Button { Primary, Secondary };
    // A button's press and release as the window's events report them.
    void buttonDown(Button button) {
        (button == Button::Primary ? primaryDown : secondaryDown) = 1;
        (button == Button::Primary ? primaryWentDown : secondaryWentDown) = 1;
    }
    void buttonUp(Button button) { (button == Button::Primary ? primaryDown : secondaryDown) = 0; }

    void clear() { *this = PointerInput{}; }
};
