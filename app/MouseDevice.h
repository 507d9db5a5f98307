#pragma once
#include <cstdint>

#include "app/InputDevice.h"

// The pointer as a polled device. The main window writes primaryDown, secondaryDown,
// x and y whenever mouse events arrive (x, y relative to the frame image's top-left
// pixel); poll only derives the clicks: a button counts as clicked at the first poll
// after its release, for that one step.
class MouseDevice : public InputDevice {
public:
    MouseDevice() { isPointer = true; }
    ~MouseDevice() override = default;

    void poll() override;
    void reset() override;

    int32_t wasLeftDown = 0;
    int32_t wasRightDown = 0;
};
