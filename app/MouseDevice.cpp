#include "app/MouseDevice.h"

void MouseDevice::poll() {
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
    wasLeftDown = 0;
    wasRightDown = 0;
}
