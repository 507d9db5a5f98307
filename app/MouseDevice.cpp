/*
 * Replays the step's pointer events in order to follow position and buttons, and reports at most
 * one click per button and poll. Clicks that cannot be reported at once wait in clicksDue, which
 * the next polls draw down before they look at new events.
 */
#include "app/MouseDevice.h"

#include "platform/InputEvents.h"
#include "platform/Services.h"

void MouseDevice::poll() {
    int32_t clicks[2] = {0, 0};
    bool wentDown[2] = {false, false};
    ButtonState* buttons[2] = {&left, &right};
    for (int b = 0; b < 2; ++b) {
        // Taken before the events, so a release in this step queues behind an older click. Two
        // quick clicks within one step leave clicksDue at 2 and are reported at the next two
        // polls.
        if (buttons[b]->clicksDue > 0) {
            clicks[b] = 1;
            --buttons[b]->clicksDue;
        }
    }
    for (const InputEvent& event : required(services().input).step()) {
        if (event.kind != InputEvent::Kind::PointerMove && event.kind != InputEvent::Kind::PointerDown &&
            event.kind != InputEvent::Kind::PointerUp)
            continue;
        x = event.x;
        y = event.y;
        const int b = event.button == InputEvent::Button::Primary ? 0 : 1;
        ButtonState& button = *buttons[b];
        if (event.kind == InputEvent::Kind::PointerDown && !button.held) {
            button.held = true;
            wentDown[b] = true;
        } else if (event.kind == InputEvent::Kind::PointerUp && button.held) {
            button.held = false;
            // A press of this same step clicks at the next poll; an earlier one now.
            if (wentDown[b] || clicks[b] != 0)
                ++button.clicksDue;
            else
                clicks[b] = 1;
        }
    }
    // wentDown keeps a button that was pressed and released within this step reading as down.
    primaryDown = (left.held || wentDown[0]) ? 1 : 0;
    secondaryDown = (right.held || wentDown[1]) ? 1 : 0;
    if (deadPolls > 0) {
        // The ignored poll follows the buttons but reports no click, nor one later.
        --deadPolls;
        left.clicksDue = right.clicksDue = 0;
        return;
    }
    deadPolls = 0;
    primaryPressed = clicks[0];
    secondaryPressed = clicks[1];
    wasLeftDown = primaryDown;
    wasRightDown = secondaryDown;
}

void MouseDevice::reset() {
    resetRecord();
    left = ButtonState{};
    right = ButtonState{};
    wasLeftDown = 0;
    wasRightDown = 0;
}
