#include "app/MouseDevice.h"

void MouseDevice::poll() {
    // The position and the buttons follow the window even through an ignored poll.
    x = pointer.x;
    y = pointer.y;
    // A button that went down and came up again since the last poll reads as held at
    // this one, so its click comes at the next poll, as that of a click held over one
    // poll does.
    primaryDown = (pointer.primaryDown != 0 || pointer.primaryWentDown != 0) ? 1 : 0;
    secondaryDown = (pointer.secondaryDown != 0 || pointer.secondaryWentDown != 0) ? 1 : 0;
    pointer.primaryWentDown = 0;
    pointer.secondaryWentDown = 0;
    if (deadPolls > 0) {
        --deadPolls;
        return;
    }
    deadPolls = 0;
    // A release is a click, also when the button went down again since.
    primaryPressed = (pointer.primaryDown == 0 && wasLeftDown != 0) ? 1 : 0;
    secondaryPressed = (pointer.secondaryDown == 0 && wasRightDown != 0) ? 1 : 0;
    wasLeftDown = primaryDown;
    wasRightDown = secondaryDown;
}

void MouseDevice::reset() {
    resetRecord();
    pointer.clear();
    wasLeftDown = 0;
    wasRightDown = 0;
}
