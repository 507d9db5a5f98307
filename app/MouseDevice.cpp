#include "app/MouseDevice.h"

void MouseDevice::poll() {
    // The position and the buttons follow the window even through an ignored poll.
    x = pointer.x;
    y = pointer.y;
    primaryDown = pointer.primaryDown;
    secondaryDown = pointer.secondaryDown;
    if (deadPolls > 0) {
        --deadPolls;
        return;
    }
    deadPolls = 0;
    primaryPressed = (primaryDown == 0 && wasLeftDown != 0) ? 1 : 0;
    secondaryPressed = (secondaryDown == 0 && wasRightDown != 0) ? 1 : 0;
    wasLeftDown = primaryDown;
    wasRightDown = secondaryDown;
}

void MouseDevice::reset() {
    resetRecord();
    pointer.clear();
    wasLeftDown = 0;
    wasRightDown = 0;
}
