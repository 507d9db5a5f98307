#include "platform/web/WebKeyInput.h"

#include <cstring>

#include "game/QuestionKeys.h"

namespace {

struct NamedKey {
    const char* dom;
    const char* gtk;
};

constexpr NamedKey NamedKeys[] = {
    {"Enter", "Return"},  {"Backspace", "BackSpace"}, {"Shift", "Shift_L"},
    {" ", "space"},       {"Spacebar", "space"},      {"ArrowLeft", "Left"},
    {"ArrowUp", "Up"},    {"ArrowRight", "Right"},    {"ArrowDown", "Down"},
    {"Left", "Left"},     {"Up", "Up"},               {"Right", "Right"},
    {"Down", "Down"},     {"F1", "F1"},               {"Tab", "Tab"},
    {"Escape", "Escape"},
};

// The one code point of a UTF-8 text of exactly one character; 0 otherwise.
char32_t singleCharacter(const char* utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    if (!s || !s[0]) return 0;
    char32_t c = 0;
    int extra = 0;
    if (s[0] < 0x80) c = s[0];
    else if ((s[0] & 0xE0) == 0xC0) { c = s[0] & 0x1F; extra = 1; }
    else if ((s[0] & 0xF0) == 0xE0) { c = s[0] & 0x0F; extra = 2; }
    else if ((s[0] & 0xF8) == 0xF0) { c = s[0] & 0x07; extra = 3; }
    else return 0;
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

// The physical key the on-screen keyboard's characters go in as; no real key uses it.
constexpr uint32_t TypedKey = 0xFFFF0001u;
constexpr uint32_t ShiftKey = 0xFFFF0002u;

}  // namespace

const char* WebKeyInput::namedKey(const char* domKey) {
    if (!domKey) return nullptr;
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.dom, domKey) == 0) return key.gtk;
    }
    return nullptr;
}

uint8_t WebKeyInput::unshiftedOf(char32_t shifted) {
    if (shifted > 0xFF) return 0;
    for (int c = 1; c < 256; ++c) {
        const auto byte = uint8_t(c);
        if (questionkeys::accepts(byte) && questionkeys::typed(byte, true) == shifted &&
            questionkeys::typed(byte, false) != shifted)
            return byte;
    }
    return 0;
}

void WebKeyInput::syncShift(bool shift) {
    if (shift == shiftHeld) return;
    shiftHeld = shift;
    keys.namedKey(ShiftKey, "Shift_L",
                  shift ? LinuxKeyState::Edge::Press : LinuxKeyState::Edge::Release);
}

bool WebKeyInput::handle(Edge edge, uint32_t physicalKey, const char* domKey, bool shift) {
    const auto tableEdge = edge == Edge::Press ? LinuxKeyState::Edge::Press : LinuxKeyState::Edge::Release;
    if (const char* name = namedKey(domKey)) {
        if (std::strcmp(name, "Shift_L") == 0) {
            syncShift(edge == Edge::Press);
            return true;
        }
        syncShift(shift);
        return keys.namedKey(physicalKey, name, tableEdge);
    }
    syncShift(shift);
    char32_t c = singleCharacter(domKey);
    const size_t slot = physicalKey % Slots;
    if (edge == Edge::Release) {
        // A release needs only the key: the table matches it with its press.
        return keys.characterKey(physicalKey, c ? c : U' ', tableEdge) || c != 0;
    }
    if (c == 0) return false;
    if (!shift) {
        slotKey[slot] = physicalKey;
        slotCharacter[slot] = c;
    } else if (slotKey[slot] == physicalKey && slotCharacter[slot] != 0) {
        c = slotCharacter[slot];
    } else if (lowerLatin1(c) != c) {
        c = lowerLatin1(c);
    } else if (const uint8_t plain = unshiftedOf(c)) {
        c = plain;
    }
    return keys.characterKey(physicalKey, c, tableEdge);
}

void WebKeyInput::typeCharacter(char32_t character) {
    char32_t plain = character;
    bool needsShift = false;
    if (lowerLatin1(character) != character) {
        plain = lowerLatin1(character);
        needsShift = true;
    } else if (const uint8_t unshifted = unshiftedOf(character)) {
        plain = unshifted;
        needsShift = true;
    }
    syncShift(needsShift);
    keys.characterKey(TypedKey, plain, LinuxKeyState::Edge::Press);
    keys.characterKey(TypedKey, plain, LinuxKeyState::Edge::Release);
}

void WebKeyInput::typingDone() { syncShift(false); }
