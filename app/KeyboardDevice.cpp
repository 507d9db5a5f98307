/*
 * Turns key states, read once per poll, into held directions, fresh presses and two buttons. The
 * poll reads the keys, updates the list of held arrows from newest to oldest, derives each arrow's
 * recency from its slot there, and settles each axis by comparing recencies. The four-way and
 * eight-way codes are then resolved from those results, so the order of these stages matters. What
 * was held at the previous poll is kept to tell a new press from a key still down.
 */
#include "app/KeyboardDevice.h"

#include "platform/Foreground.h"
#include "platform/KeyState.h"
#include "platform/Services.h"
#include "platform/VirtualKeys.h"

namespace {
// The arrow keys in the order the poll examines them, matching KeyboardDevice::Arrow.
constexpr int ArrowKeys[KeyboardDevice::ArrowCount] = {vk::Right, vk::Down, vk::Left, vk::Up};

// Any nonzero state counts, so a key tapped and released between two polls still reads as held at
// the next one.
bool held(int virtualKey) { return required(services().keys).asyncKeyState(virtualKey) != 0; }

bool inForeground() { return required(services().foreground).mainWindowIsForeground(); }
}  // namespace

KeyboardDevice::KeyboardDevice() {
    isPointer = false;
    reset();
}

void KeyboardDevice::reset() {
    resetRecord();
    direction4 = direction4Second = None;
    direction8 = direction8First = direction8Second = None;
    for (int32_t i = 0; i < ArrowCount; ++i) {
        pressOrder[i] = 0;
        wasHeld[i] = 0;
    }
}

void KeyboardDevice::poll() {
    // A poll in the background reads no keys and does not use up a dead poll.
    if (!inForeground()) return;

    bool now[ArrowCount];
    if (deadPolls > 0) {
        // The ignored poll still reads the keys, which drops their pressed-since-last-read state.
        for (int key : ArrowKeys) held(key);
        held(vk::Space);
        held(vk::Return);
        --deadPolls;
        return;
    }
    deadPolls = 0;
    for (int32_t i = 0; i < ArrowCount; ++i) now[i] = held(ArrowKeys[i]);
    // Read before the key, which forgets it.
    const uint32_t spaceOrder = required(services().keys).pressOrder(vk::Space);
    const bool space = held(vk::Space);
    const bool enter = held(vk::Return);

    verticalPressed = 0;
    horizontalPressed = 0;
    for (int32_t i = 0; i < ArrowCount; ++i) {
        // Only the change from up to down enters the list, so a key never takes two slots and four
        // slots are enough. When opposite arrows go down in the same poll the later index wins:
        // Left over Right, Up over Down.
        if (now[i] && !wasHeld[i]) {
            pushFront(ArrowKeys[i]);
            switch (i) {
            case RightArrow:
                horizontalPressed = 1;
                break;
            case DownArrow:
                verticalPressed = 1;
                break;
            case LeftArrow:
                horizontalPressed = -1;
                break;
            case UpArrow:
                verticalPressed = -1;
                break;
            }
        } else if (!now[i]) {
            removeKey(ArrowKeys[i]);
        }
    }

    // primaryDown still holds the previous poll's state here, so this must stay above the line
    // that updates it; the same goes for the secondary button.
    primaryPressed = (space && primaryDown == 0) ? 1 : 0;
    primaryPressOrder = primaryPressed ? spaceOrder : 0;
    secondaryPressed = (enter && secondaryDown == 0) ? 1 : 0;

    // NotHeld is 4, above every real slot (0 to 3), so a held key beats an absent one in the
    // comparisons below.
    rightRecency = downRecency = leftRecency = upRecency = NotHeld;
    for (int32_t slot = 0; slot < ArrowCount; ++slot) {
        switch (pressOrder[slot]) {
        case vk::Right:
            rightRecency = slot;
            break;
        case vk::Down:
            downRecency = slot;
            break;
        case vk::Left:
            leftRecency = slot;
            break;
        case vk::Up:
            upRecency = slot;
            break;
        default:
            break;
        }
    }

    horizontal = now[RightArrow] ? 1 : 0;
    // With Right held and Left pressed later, Left is in slot 0 and Right in slot 1, so the result
    // is -1. Releasing Left brings back 1 without a new press of Right.
    if (now[LeftArrow] && leftRecency < rightRecency) horizontal = -1;
    vertical = now[DownArrow] ? 1 : 0;
    if (now[UpArrow] && upRecency < downRecency) vertical = -1;

    primaryDown = space ? 1 : 0;
    secondaryDown = enter ? 1 : 0;

    resolveFourWay();
    resolveEightWay();

    // Kept until the end, because the press detection above needs the previous poll's values.
    for (int32_t i = 0; i < ArrowCount; ++i) wasHeld[i] = now[i] ? 1 : 0;
}

void KeyboardDevice::pushFront(int32_t key) {
    for (int32_t i = ArrowCount - 1; i > 0; --i) pressOrder[i] = pressOrder[i - 1];
    pressOrder[0] = key;
}

void KeyboardDevice::removeKey(int32_t key) {
    for (int32_t i = 0; i < ArrowCount; ++i) {
        if (pressOrder[i] != key) continue;
        // Closing the gap keeps the held keys packed from slot 0, where the four-way result looks
        // for the newest one. A key that is not in the list changes nothing.
        for (int32_t j = i; j < ArrowCount - 1; ++j) pressOrder[j] = pressOrder[j + 1];
        pressOrder[ArrowCount - 1] = 0;
        return;
    }
}

// The newest key alone decides the main direction, and the second comes from the other axis. Up
// held with Right pressed later gives Right, then Up; Left held with Right pressed later gives
// Right and no second.
void KeyboardDevice::resolveFourWay() {
    direction4 = direction4Second = None;
    auto acrossVertical = [this] {
        if (vertical < 0) direction4Second = Dir4Up;
        if (vertical > 0) direction4Second = Dir4Down;
    };
    auto acrossHorizontal = [this] {
        if (horizontal < 0) direction4Second = Dir4Left;
        if (horizontal > 0) direction4Second = Dir4Right;
    };
    switch (pressOrder[0]) {
    case vk::Right:
        direction4 = Dir4Right;
        acrossVertical();
        break;
    case vk::Down:
        direction4 = Dir4Down;
        acrossHorizontal();
        break;
    case vk::Left:
        direction4 = Dir4Left;
        acrossVertical();
        break;
    case vk::Up:
        direction4 = Dir4Up;
        acrossHorizontal();
        break;
    default:
        break;
    }
}

// Straight directions leave both components at None. For right with down, where Down is the newer
// key, the code is 1, the first component Down and the second Right.
void KeyboardDevice::resolveEightWay() {
    direction8 = direction8First = direction8Second = None;
    // For a diagonal, its two components with the more recently pressed one first.
    auto diagonal = [this](int32_t code, int32_t a, int32_t aRecency, int32_t b, int32_t bRecency) {
        direction8 = code;
        direction8First = aRecency < bRecency ? a : b;
        direction8Second = aRecency < bRecency ? b : a;
    };
    const int32_t h = horizontal;
    const int32_t v = vertical;
    if (h > 0 && v == 0)
        direction8 = Dir8Right;
    else if (h > 0 && v > 0)
        diagonal(Dir8DownRight, Dir8Right, rightRecency, Dir8Down, downRecency);
    else if (h == 0 && v > 0)
        direction8 = Dir8Down;
    else if (h < 0 && v > 0)
        diagonal(Dir8DownLeft, Dir8Down, downRecency, Dir8Left, leftRecency);
    else if (h < 0 && v == 0)
        direction8 = Dir8Left;
    else if (h < 0 && v < 0)
        diagonal(Dir8UpLeft, Dir8Left, leftRecency, Dir8Up, upRecency);
    else if (h == 0 && v < 0)
        direction8 = Dir8Up;
    else if (h > 0 && v < 0)
        diagonal(Dir8UpRight, Dir8Up, upRecency, Dir8Right, rightRecency);
}
