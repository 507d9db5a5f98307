#pragma once
#include <cstdint>

#include "engine/InputDevice.h"

// The keyboard as a polled device: the four arrow keys resolved into held and newly
// pressed directions (most recently pressed wins on each axis), Space as the primary
// button and Enter as the secondary one. The arrows come from the platform's
// asynchronous key state; Space and Enter from the step's key events, so a press and
// release between two polls is a press. Reads only while the main window is in the
// foreground.
class KeyboardDevice : public InputDevice {
public:
    // Slots of wasHeld, in the order the keys are examined.
    enum Arrow { RightArrow = 0, DownArrow = 1, LeftArrow = 2, UpArrow = 3 };
    static constexpr int32_t ArrowCount = 4;
    // Recency of a key that is not in pressOrder.
    static constexpr int32_t NotHeld = 4;
    // Four-way codes.
    static constexpr int32_t Dir4Right = 0, Dir4Down = 1, Dir4Left = 2, Dir4Up = 3;
    // Eight-way codes: 0 right, then clockwise in steps of 45 degrees. Left with up is the
    // one diagonal nothing else fixes; 5, the step between left (4) and up (6), completes
    // the pattern. Nothing in the game reads the eight-way fields.
    static constexpr int32_t Dir8Right = 0, Dir8DownRight = 1, Dir8Down = 2, Dir8DownLeft = 3, Dir8Left = 4,
                             Dir8UpLeft = 5, Dir8Up = 6, Dir8UpRight = 7;
    static constexpr int32_t None = -1;

    KeyboardDevice();
    ~KeyboardDevice() override = default;

    void poll() override;
    void reset() override;

    int32_t pressOrder[ArrowCount] = {};  // held arrow key codes, most recent first; 0 empty
    int32_t rightRecency = NotHeld;
    int32_t downRecency = NotHeld;
    int32_t leftRecency = NotHeld;
    int32_t upRecency = NotHeld;
    int32_t wasHeld[ArrowCount] = {};  // right, down, left, up at the previous poll
    int32_t direction4 = None;
    int32_t direction4Second = None;
    int32_t direction8 = None;
    int32_t direction8First = None;
    int32_t direction8Second = None;

private:
    void pushFront(int32_t key);
    // Space and Enter as their events left them, apart from what a poll reads: a press
    // and release within one step reads as held at that step.
    bool spaceHeld = false;
    bool enterHeld = false;
    void removeKey(int32_t key);
    void resolveFourWay();
    void resolveEightWay();
};
