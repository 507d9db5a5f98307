/*
 * Keeps a scripted keyboard in per-key arrays and turns test actions into both polled state and
 * input events. press() and release() change the down flags and tell the event sink, if there is
 * one; asyncKeyState() later reads the same flags and uses up the pressed mark. Key codes outside
 * 0 to 255 are ignored or read as zero. The character map feeds unshiftedChar() and the character
 * sent with each key-down event.
 */
#include "platform/scripted/ScriptedKeyState.h"

#include "platform/InputEvents.h"
#include "platform/VirtualKeys.h"

namespace {
// MapVirtualKeyA marks dead keys with the top bit of its result.
constexpr uint32_t DeadKey = 0x80000000u;
}  // namespace

ScriptedKeyState::ScriptedKeyState(InputEvents* sink) : events(sink) { useSwedishLayout(); }

// A key pressed and held reads 0x8001 first and 0x8000 after that; a tapped key reads 0x0001 once,
// then 0.
int16_t ScriptedKeyState::asyncKeyState(int virtualKey) {
    if (!inRange(virtualKey)) return 0;
    int16_t state = 0;
    if (down[virtualKey]) state = int16_t(state | DownBit);
    if (pressedSinceRead[virtualKey]) state = int16_t(state | PressedBit);
    pressedSinceRead[virtualKey] = false;
    ++reads[virtualKey];
    return state;
}

// The mask drops the dead-key bit, so a map entry of 0x800000A8 comes back as 0xA8.
uint32_t ScriptedKeyState::unshiftedChar(int virtualKey) {
    return inRange(virtualKey) ? charMap[virtualKey] & 0xFFu : 0;
}

// Ctrl and Alt share one flag, so a listener cannot tell which of them is held.
uint8_t ScriptedKeyState::modifiers() const {
    uint8_t held = 0;
    if (down[vk::Shift]) held |= InputEvent::ShiftHeld;
    if (down[vk::Control] || down[vk::Menu]) held |= InputEvent::ShortcutHeld;
    return held;
}

void ScriptedKeyState::press(int virtualKey, uint32_t typed) {
    if (!inRange(virtualKey)) return;
    if (!down[virtualKey]) {
        pressedSinceRead[virtualKey] = true;
        if (events)
            events->keyDown(virtualKey, uint8_t(charMap[virtualKey] & 0xFFu), uint8_t(typed <= 0xFF ? typed : 0),
                            modifiers());
    }
    // Set only after the event has gone out, because modifiers() reads these flags: the press of
    // Shift itself does not report ShiftHeld, while the next key does.
    down[virtualKey] = true;
}

void ScriptedKeyState::release(int virtualKey) {
    if (!inRange(virtualKey) || !down[virtualKey]) return;
    down[virtualKey] = false;
    if (events) events->keyUp(virtualKey);
}

void ScriptedKeyState::tap(int virtualKey, uint32_t typed) {
    press(virtualKey, typed);
    release(virtualKey);
}

// Goes through release(), so only keys that are down send a key-up, in ascending key order.
void ScriptedKeyState::releaseAll() {
    for (int k = 0; k < KeyCount; ++k) release(k);
}

bool ScriptedKeyState::isDown(int virtualKey) const { return inRange(virtualKey) && down[virtualKey]; }

uint32_t ScriptedKeyState::readCount(int virtualKey) const { return inRange(virtualKey) ? reads[virtualKey] : 0; }

void ScriptedKeyState::setChar(int virtualKey, uint32_t character) {
    if (inRange(virtualKey)) charMap[virtualKey] = character;
}

void ScriptedKeyState::clearCharMap() {
    for (uint32_t& c : charMap) c = 0;
}

void ScriptedKeyState::useSwedishLayout() {
    clearCharMap();
    // Letters and digits carry their upper-case ASCII code, as MapVirtualKeyA reports.
    for (int k = 'A'; k <= 'Z'; ++k) charMap[k] = uint32_t(k);
    for (int k = '0'; k <= '9'; ++k) charMap[k] = uint32_t(k);
    for (int d = 0; d < 10; ++d) charMap[vk::Numpad0 + d] = uint32_t('0' + d);
    charMap[0x08] = 0x08;  // backspace
    charMap[vk::Tab] = '\t';
    charMap[0x0D] = '\r';
    charMap[vk::Escape] = 0x1B;
    charMap[0x20] = ' ';
    charMap[vk::OemPlus] = '+';
    charMap[vk::OemComma] = ',';
    charMap[vk::OemMinus] = '-';
    charMap[vk::OemPeriod] = '.';
    charMap[vk::Oem2] = '\'';
    charMap[vk::Oem3] = 0xD6;  // Ö
    charMap[vk::Oem6] = 0xC5;  // Å
    charMap[vk::Oem7] = 0xC4;  // Ä
    charMap[vk::Oem5] = 0xA7;  // §
    charMap[vk::Oem102] = '<';
    charMap[vk::Oem1] = DeadKey | 0xA8;  // ¨
    charMap[vk::Oem4] = DeadKey | 0xB4;  // ´
}
