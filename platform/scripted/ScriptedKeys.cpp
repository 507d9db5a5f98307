/*
 * Keeps a keyboard as arrays indexed by virtual-key code, with every access guarded by inRange, so
 * a code outside 0 to 255 reads as zero and changes nothing. press() and release() write the
 * state, and asyncKeyState() reports it and clears what counts as new since the last read. Typed
 * character and press order are part of that, so typedChar() and pressOrder() have to be asked
 * before the key is read. The character map is separate and untouched by presses.
 */
#include "platform/scripted/ScriptedKeys.h"

namespace {
// Windows virtual-key codes of the keys a Swedish layout puts characters on.
constexpr int VkOem1 = 0xBA;  // dead diaeresis
constexpr int VkOemPlus = 0xBB;
constexpr int VkOemComma = 0xBC;
constexpr int VkOemMinus = 0xBD;
constexpr int VkOemPeriod = 0xBE;
constexpr int VkOem2 = 0xBF;    // apostrophe
constexpr int VkOem3 = 0xC0;    // Ö
constexpr int VkOem4 = 0xDB;    // dead acute accent
constexpr int VkOem5 = 0xDC;    // section sign
constexpr int VkOem6 = 0xDD;    // Å
constexpr int VkOem7 = 0xDE;    // Ä
constexpr int VkOem102 = 0xE2;  // less-than
constexpr int VkNumpad0 = 0x60;
constexpr int VkTab = 0x09;
constexpr int VkEscape = 0x1B;
// MapVirtualKeyA marks dead keys with the top bit of its result.
constexpr uint32_t DeadKey = 0x80000000u;
}  // namespace

ScriptedKeys::ScriptedKeys() { useSwedishLayout(); }

int16_t ScriptedKeys::asyncKeyState(int virtualKey) {
    if (!inRange(virtualKey)) return 0;
    int16_t state = 0;
    if (down[virtualKey]) state = int16_t(state | DownBit);
    if (pressedSinceRead[virtualKey]) state = int16_t(state | PressedBit);
    // Cleared together, so character and order never outlive the press they belong to. A tapped
    // key reads 0x0001 and then 0; a held one reads 0x8001 and then 0x8000.
    pressedSinceRead[virtualKey] = false;
    typedSinceRead[virtualKey] = 0;
    orderSinceRead[virtualKey] = 0;
    ++reads[virtualKey];
    return state;
}

uint32_t ScriptedKeys::unshiftedChar(int virtualKey) {
    // Only the low byte is passed on, which drops the dead-key mark: 0x800000A8 gives 0xA8.
    return inRange(virtualKey) ? charMap[virtualKey] & 0xFFu : 0;
}

uint32_t ScriptedKeys::typedChar(int virtualKey) {
    return inRange(virtualKey) ? typedSinceRead[virtualKey] : 0;
}

uint32_t ScriptedKeys::pressOrder(int virtualKey) {
    return inRange(virtualKey) ? orderSinceRead[virtualKey] : 0;
}

void ScriptedKeys::press(int virtualKey, uint32_t typed) {
    if (!inRange(virtualKey)) return;
    // Only the step from up to down counts, so repeated presses of a held key renew neither its
    // character nor its place in the order.
    if (!down[virtualKey]) {
        pressedSinceRead[virtualKey] = true;
        typedSinceRead[virtualKey] = typed;
        // Counted up before use, so the first press gets 1 and 0 is left to mean no press since
        // the last read.
        orderSinceRead[virtualKey] = ++pressesSeen;
        pressedSinceAsked = true;
    }
    down[virtualKey] = true;
}

bool ScriptedKeys::pressesPossible() {
    const bool pressed = pressedSinceAsked;
    // A mark for the whole keyboard, apart from the per-key ones: reading a key does not clear it,
    // and asking here leaves the keys' own marks alone.
    pressedSinceAsked = false;
    return pressed;
}

void ScriptedKeys::release(int virtualKey) {
    if (inRange(virtualKey)) down[virtualKey] = false;
}

void ScriptedKeys::tap(int virtualKey, uint32_t typed) {
    press(virtualKey, typed);
    release(virtualKey);
}

void ScriptedKeys::releaseAll() {
    // The pressed-since-read marks stay, so a key released here still reports its press at the
    // next read.
    for (bool& key : down) key = false;
}

bool ScriptedKeys::isDown(int virtualKey) const { return inRange(virtualKey) && down[virtualKey]; }

uint32_t ScriptedKeys::readCount(int virtualKey) const { return inRange(virtualKey) ? reads[virtualKey] : 0; }

void ScriptedKeys::setChar(int virtualKey, uint32_t character) {
    if (inRange(virtualKey)) charMap[virtualKey] = character;
}

void ScriptedKeys::clearCharMap() {
    for (uint32_t& c : charMap) c = 0;
}

void ScriptedKeys::useSwedishLayout() {
    // Starts from an empty map so that no earlier setChar() survives.
    clearCharMap();
    // Letters and digits carry their upper-case ASCII code, as MapVirtualKeyA reports.
    for (int k = 'A'; k <= 'Z'; ++k) charMap[k] = uint32_t(k);
    for (int k = '0'; k <= '9'; ++k) charMap[k] = uint32_t(k);
    // The numpad keys give the same characters as the digit row: code 0x67 gives '7'.
    for (int d = 0; d < 10; ++d) charMap[VkNumpad0 + d] = uint32_t('0' + d);
    charMap[0x08] = 0x08;  // backspace
    charMap[VkTab] = '\t';
    charMap[0x0D] = '\r';
    charMap[VkEscape] = 0x1B;
    charMap[0x20] = ' ';
    charMap[VkOemPlus] = '+';
    charMap[VkOemComma] = ',';
    charMap[VkOemMinus] = '-';
    charMap[VkOemPeriod] = '.';
    charMap[VkOem2] = '\'';
    charMap[VkOem3] = 0xD6;  // Ö
    charMap[VkOem6] = 0xC5;  // Å
    charMap[VkOem7] = 0xC4;  // Ä
    charMap[VkOem5] = 0xA7;  // §
    charMap[VkOem102] = '<';
    charMap[VkOem1] = DeadKey | 0xA8;  // ¨
    charMap[VkOem4] = DeadKey | 0xB4;  // ´
}
