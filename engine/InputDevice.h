#pragma once
#include <cstdint>

// The record every polled input device fills once per game step. The runner polls the
// keyboard and the mouse at the start of every step and resets both at a scene switch;
// after a reset a device ignores one poll. Readers (the game, sprites with a
// controller) look at the fields directly.
class InputDevice {
public:
    InputDevice() { reset(); }
    virtual ~InputDevice() = default;

    // One sample; called by the runner at the start of every step.
    virtual void poll() = 0;

    // Clears every state; the next poll is ignored. Derived devices extend it.
    void resetRecord() {
        primaryDown = primaryPressed = secondaryDown = secondaryPressed = 0;
        vertical = horizontal = verticalPressed = horizontalPressed = 0;
        x = y = 0;
        deadPolls = 1;
    }
    virtual void reset() { resetRecord(); }

    bool isPointer = false;
    int32_t primaryDown = 0;       // keyboard: Space down; mouse: left button down
    int32_t primaryPressed = 0;    // keyboard: Space went down; mouse: left click (release)
    int32_t secondaryDown = 0;     // keyboard: Enter down; mouse: right button down
    int32_t secondaryPressed = 0;  // keyboard: Enter went down; mouse: right click
    int32_t vertical = 0;          // held: up -1, down +1
    int32_t horizontal = 0;        // held: left -1, right +1
    int32_t verticalPressed = 0;
    int32_t horizontalPressed = 0;
    uint16_t x = 0;  // pointer position in frame pixels (taken at the poll)
    uint16_t y = 0;
    int32_t deadPolls = 0;  // coming polls to ignore
};
