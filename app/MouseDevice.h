#pragma once
#include <cstdint>

#include "engine/InputDevice.h"

// The pointer as a polled device, read from the step's input events (the main window
// writes them as they arrive, each button event with its own position). The position
// is that of the step's latest pointer event. Every press that is released is one
// click: released in a later step than its press, at that step, as a long click; a
// press and release within one step reads as held at that step and clicks at the next,
// as a click held over one poll does. Clicks that come due together are reported at
// the coming polls, one a poll. A reset forgets the buttons and the position: a button
// held across it counts again only once the window reports it going down again.
class MouseDevice : public InputDevice {
public:
    MouseDevice() { isPointer = true; }
    ~MouseDevice() override = default;

    void poll() override;
    void reset() override;

    int32_t wasLeftDown = 0;
    int32_t wasRightDown = 0;

private:
    struct ButtonState {
        bool held = false;         // by the events so far
        int32_t clicksDue = 0;     // clicks for the coming polls
    };
    ButtonState left;
    ButtonState right;
};
