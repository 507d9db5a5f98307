#pragma once
#include <cstdint>

#include "engine/InputDevice.h"
#include "platform/PointerInput.h"

// The pointer as a polled device. The main window writes `pointer` whenever mouse
// events arrive; poll takes the position and the buttons from it and derives the
// clicks: a button counts as clicked at the first poll after its release, for that one
// step. A button that went down and up between two polls counts as held at the first
// and clicked at the second. A reset clears the record as well, so a button held across it counts again
// only once the window reports it again.
class MouseDevice : public InputDevice {
public:
    MouseDevice() { isPointer = true; }
    ~MouseDevice() override = default;

    void poll() override;
    void reset() override;

    PointerInput pointer;  // written by the main window
    int32_t wasLeftDown = 0;
    int32_t wasRightDown = 0;
};
