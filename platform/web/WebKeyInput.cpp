#include "platform/web/WebKeyInput.h"

#include <cstring>

#include "platform/VirtualKeys.h"

namespace {

struct NamedKey {
    const char* dom;
    const char* gtk;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", "Return"},   {"Backspace", "BackSpace"},
    {"Shift", "Shift_L"},  {" ", "space"},
    {"Spacebar", "space"}, {"ArrowLeft", "Left"},
    {"ArrowUp", "Up"},     {"ArrowRight", "Right"},
    {"ArrowDown", "Down"}, {"Left", "Left"},
    {"Up", "Up"},          {"Right", "Right"},
    {"Down", "Down"},      {"F1", "F1"},
    {"Tab", "Tab"},        {"Escape", "Escape"},
};

// The one code point of a UTF-8 text of exactly one character; 0 otherwise.
char32_t singleCharacter(const char* utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    if (!s || !s[0]) return 0;
    char32_t c = 0;
    int extra = 0;
    if (s[0] < 0x80)
        c = s[0];
    else if ((s[0] & 0xE0) == 0xC0) {
        c = s[0] & 0x1F;
        extra = 1;
    } else if ((s[0] & 0xF0) == 0xE0) {
        c = s[0] & 0x0F;
        extra = 2;
    } else if ((s[0] & 0xF8) == 0xF0) {
        c = s[0] & 0x07;
        extra = 3;
    } else
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    return s[extra + 1] == 0 ? c : 0;
}

char32_t lowerLatin1(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

// Physical keys no real key uses: Shift as the page keeps it, and one per character of
// the on-screen keyboard.
constexpr uint32_t ShiftKey = 0xFFFF0000u;
constexpr uint32_t TypedKeys = 0xFFFE0000u;
constexpr char32_t Backspace = 8;
constexpr char32_t LineBreak = 13;

}  // namespace

int16_t WebKeyState::asyncKeyState(int virtualKey) {
    if (virtualKey == vk::Shift) ++shiftReads;
    return keys.asyncKeyState(virtualKey);
}

const char* WebKeyInput::namedKey(const char* domKey) {
    if (!domKey) return nullptr;
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.dom, domKey) == 0) return key.gtk;
    }
    return nullptr;
}

void WebKeyInput::pressShift() {
    shiftReleaseHeld = false;
    if (shiftHeld) return;
    shiftHeld = true;
    keys.namedKey(ShiftKey, "Shift_L", KeyTable::Edge::Press);
}

void WebKeyInput::releaseShift() {
    shiftReleaseHeld = false;
    shiftedPressUnread = false;
    if (!shiftHeld) return;
    shiftHeld = false;
    keys.namedKey(ShiftKey, "Shift_L", KeyTable::Edge::Release);
}

void WebKeyInput::noteShiftedPress() {
    shiftedPressUnread = true;
    scansAtShiftedPress = reads.scans();
}

void WebKeyInput::focusLost() {
    keys.focusLost();
    shiftHeld = false;
    shiftReleaseHeld = false;
    shiftedPressUnread = false;
    typed.clear();
    typedWaiting = false;
}

void WebKeyInput::settle() {
    const bool scanned = reads.scans() != scansAtShiftedPress;
    if (shiftReleaseHeld && scanned) releaseShift();
    if (typedWaiting && reads.scans() == scansAtFeed) return;
    typedWaiting = false;
    if (typed.empty()) return;
    const char32_t next = typed.front();
    typed.pop_front();
    feed(next);
}

bool WebKeyInput::handle(Edge edge, uint32_t physicalKey, const char* domKey, bool shift) {
    const auto tableEdge = edge == Edge::Press ? KeyTable::Edge::Press : KeyTable::Edge::Release;
    const char* name = namedKey(domKey);
    if (name && std::strcmp(name, "Shift_L") == 0) {
        if (edge == Edge::Press) {
            pressShift();
        } else if (shiftedPressUnread && reads.scans() == scansAtShiftedPress) {
            shiftReleaseHeld = true;
        } else {
            releaseShift();
        }
        return true;
    }
    // The event's own Shift state wins over what the page last saw of the Shift key (an
    // on-screen keyboard or a remote desktop may send no Shift key events at all).
    if (edge == Edge::Press) {
        if (shift)
            pressShift();
        else
            releaseShift();
    }
    if (name) return keys.namedKey(physicalKey, name, tableEdge);

    char32_t c = singleCharacter(domKey);
    const size_t slot = physicalKey % Slots;
    if (edge == Edge::Release) {
        // A release needs only the key: the table matches it with its press.
        return keys.characterKey(physicalKey, c ? c : U' ', 0, tableEdge) || c != 0;
    }
    if (c == 0) return false;
    const char32_t typedCharacter = c;  // what the press typed, Shift and all
    if (!shift) {
        slotKey[slot] = physicalKey;
        slotCharacter[slot] = c;
    } else if (slotKey[slot] == physicalKey && slotCharacter[slot] != 0) {
        c = slotCharacter[slot];
    } else if (lowerLatin1(c) != c) {
        c = lowerLatin1(c);
    } else {
        // Unknown: the key table then goes by the character the press typed.
        c = 0;
    }
    const bool taken = keys.characterKey(physicalKey, c, typedCharacter, tableEdge);
    if (taken && shift) noteShiftedPress();
    return taken;
}

void WebKeyInput::typeCharacter(char32_t character) { typed.push_back(character); }

void WebKeyInput::feed(char32_t character) {
    typedWaiting = true;
    scansAtFeed = reads.scans();
    if (character == Backspace || character == LineBreak) {
        releaseShift();
        const char* name = character == Backspace ? "BackSpace" : "Return";
        keys.namedKey(TypedKeys, name, KeyTable::Edge::Press);
        keys.namedKey(TypedKeys, name, KeyTable::Edge::Release);
        return;
    }
    // A capital goes in as its letter with Shift; any other character by itself, as the
    // character the press typed.
    const bool needsShift = lowerLatin1(character) != character;
    const char32_t plain = needsShift ? lowerLatin1(character) : character;
    if (needsShift)
        pressShift();
    else
        releaseShift();
    const uint32_t key = TypedKeys + 1 + uint32_t(plain & 0xFFFF);
    if (keys.characterKey(key, plain, character, KeyTable::Edge::Press)) {
        keys.characterKey(key, plain, 0, KeyTable::Edge::Release);
        if (needsShift) {
            noteShiftedPress();
            // The Shift of the on-screen keyboard goes up after its character's scan.
            shiftReleaseHeld = true;
        }
    }
}
