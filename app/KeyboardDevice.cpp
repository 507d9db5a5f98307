/*
 * Turns key state and key events into one record per poll. The arrows are sampled, entered in or
 * removed from a list ordered by press time, ranked by their slot in it and reduced to one sign
 * per axis, from which the four-way and eight-way directions follow; each stage reads the results
 * of the one before, so their order matters. Space and Enter bypass the list and are followed
 * through the step's events.
 */
#include "app/KeyboardDevice.h"

#include "platform/Foreground.h"
#include "platform/InputEvents.h"
#include "platform/KeyState.h"
#include "platform/Services.h"
#include "platform/VirtualKeys.h"

namespace {
// The arrow keys in the order the poll examines them, matching KeyboardDevice::Arrow.
constexpr int ArrowKeys[KeyboardDevice::ArrowCount] = {vk::Right, vk::Down, vk::Left, vk::Up};

// Any nonzero state counts, including pressed-since-last-read, so an arrow tapped between two
// polls can still read as held once.
bool held(int virtualKey) { return required(services().keys).asyncKeyState(virtualKey) != 0; }

bool inForeground() { return required(services().foreground).mainWindowIsForeground(); }

// A key's presses in the step's events: `down` follows the events from the state of the
// previous poll; the result says whether the key went down from up at least once.
// A key held with Ctrl, Alt or Meta is a shortcut, no press; nor is the repeat of a key
// that went down before the previous reset (in another screen, or in a dialog).
bool wentDown(int virtualKey, bool& down) {
    bool pressed = false;
    for (const InputEvent& event : required(services().input).step()) {
        if (event.virtualKey != virtualKey) continue;
        if (event.kind == InputEvent::Kind::KeyDown) {
            // A shortcut or repeat is no press but still marks the key as down, so it reads as
            // held until its key-up event.
            if (!down && (event.modifiers & (InputEvent::ShortcutHeld | InputEvent::Repeat)) == 0)
                pressed = true;
            down = true;
        } else if (event.kind == InputEvent::Kind::KeyUp) {
            down = false;
        }
    }
    return pressed;
}
}  // namespace

KeyboardDevice::KeyboardDevice() {
    isPointer = false;
    reset();
}

void KeyboardDevice::reset() {
    resetRecord();
    spaceHeld = enterHeld = false;
    direction4 = direction4Second = None;
    direction8 = direction8First = direction8Second = None;
    // Both arrays must be cleared together: with wasHeld left set, an arrow held across the reset
    // would show no new press and never re-enter pressOrder.
    for (int32_t i = 0; i < ArrowCount; ++i) {
        pressOrder[i] = 0;
        wasHeld[i] = 0;
    }
}

void KeyboardDevice::poll() {
    if (!inForeground()) return;

    bool now[ArrowCount];
    if (deadPolls > 0) {
        // The ignored poll still reads the keys, which drops their pressed-since-last-read state.
        for (int key : ArrowKeys) held(key);
        // The results are dropped, but the held flags keep following the events: a key that went
        // down during an ignored poll later reads as held, not as newly pressed.
        wentDown(vk::Space, spaceHeld);
        wentDown(vk::Return, enterHeld);
        --deadPolls;
        return;
    }
    deadPolls = 0;
    for (int32_t i = 0; i < ArrowCount; ++i) now[i] = held(ArrowKeys[i]);

    verticalPressed = 0;
    horizontalPressed = 0;
    for (int32_t i = 0; i < ArrowCount; ++i) {
        if (now[i] && !wasHeld[i]) {
            // Arrows that go down in the same poll are pushed in examination order, so the last
            // examined counts as most recent: right and left together leave left in front, and
            // horizontalPressed ends at -1.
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

    primaryPressed = wentDown(vk::Space, spaceHeld) ? 1 : 0;
    secondaryPressed = wentDown(vk::Return, enterHeld) ? 1 : 0;
    primaryDown = (spaceHeld || primaryPressed) ? 1 : 0;
    secondaryDown = (enterHeld || secondaryPressed) ? 1 : 0;

    // Slot 0 is the most recent press. NotHeld lies above every slot, so a held arrow always beats
    // an absent one in the comparisons below.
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
    // With right held and left pressed later, left has slot 0 and right slot 1, giving -1; once
    // left is released, right gives 1 again.
    if (now[LeftArrow] && leftRecency < rightRecency) horizontal = -1;
    vertical = now[DownArrow] ? 1 : 0;
    if (now[UpArrow] && upRecency < downRecency) vertical = -1;

    resolveFourWay();
    resolveEightWay();

    // Stored last, because the press test above needs the previous poll's state.
    for (int32_t i = 0; i < ArrowCount; ++i) wasHeld[i] = now[i] ? 1 : 0;
}

// The last slot is overwritten without loss: a key is pushed only when it was not held before, so
// it is not yet in the list and four slots suffice.
void KeyboardDevice::pushFront(int32_t key) {
    for (int32_t i = ArrowCount - 1; i > 0; --i) pressOrder[i] = pressOrder[i - 1];
    pressOrder[0] = key;
}

// Closes the gap and keeps the order: Left, Up, Right without Up becomes Left, Right. A key that
// is not listed changes nothing.
void KeyboardDevice::removeKey(int32_t key) {
    for (int32_t i = 0; i < ArrowCount; ++i) {
        if (pressOrder[i] != key) continue;
        for (int32_t j = i; j < ArrowCount - 1; ++j) pressOrder[j] = pressOrder[j + 1];
        pressOrder[ArrowCount - 1] = 0;
        return;
    }
}

// The latest arrow gives the main direction, the other axis the second one. Right held, then up,
// gives 3 and 0; right held, then left, gives 2 and None, since an opposite key is no second
// direction.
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

void KeyboardDevice::resolveEightWay() {
    direction8 = direction8First = direction8Second = None;
    // For a diagonal, its two components with the more recently pressed one first.
    auto diagonal = [this](int32_t code, int32_t a, int32_t aRecency, int32_t b, int32_t bRecency) {
        direction8 = code;
        // Right held, then up: code 7, with up (6) first and right (0) second. Two held keys never
        // share a slot, so there is no tie.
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
