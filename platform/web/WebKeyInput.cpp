/*
 * Sorts each page key event into one of two paths to the key table: keys known by name, and keys
 * known by the character they type. For the second path it remembers what each physical key typed
 * without Shift, so that a later shifted press can be given its plain character. Committed text
 * skips the table and goes straight to the input events as single bytes. The on-screen keyboard's
 * two control keys are replayed as a press and release of a named key.
 */
#include "platform/web/WebKeyInput.h"

#include <cstring>
#include <string>

#include "platform/Cp1252.h"
#include "platform/InputEvents.h"
#include "platform/KeyTable.h"

#include "platform/VirtualKeys.h"

namespace {

struct NamedKey {
    const char* dom;
    const char* gtk;
};

// Some keys appear twice because older browsers report "Spacebar" or "Left" where newer ones send
// " " or "ArrowLeft".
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

char32_t lowerLatin1(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // Capitals lie 0x20 below their small letters here too: 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    return c;
}

// A physical key no real key uses: the on-screen keyboard's Backspace and Enter.
constexpr uint32_t TypedKeys = 0xFFFE0000u;
constexpr char32_t Backspace = 8;
constexpr char32_t LineBreak = 13;

// A UTF-8 text's code points; false at the first byte that is no part of one.
template <typename Each>
bool forEachCodePoint(const char* utf8, Each each) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (s && *s) {
        int extra = 0;
        char32_t c = 0;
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
            return false;
        for (int i = 1; i <= extra; ++i) {
            // The terminating zero is no continuation byte either, so a sequence cut short ends
            // here and is not read past. For C3 A9, 0x03 shifted by six bits plus 0x29 gives 0xE9.
            if ((s[i] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i] & 0x3F);
        }
        each(c);
        s += extra + 1;
    }
    return true;
}

// The one code point of a UTF-8 text of exactly one character; 0 otherwise.
char32_t singleCharacter(const char* utf8) {
    // Longer DOM names such as "Delete" count several characters and so give 0, which keeps them
    // from being typed as letters.
    char32_t only = 0;
    int count = 0;
    const bool whole = forEachCodePoint(utf8, [&](char32_t c) {
        only = c;
        ++count;
    });
    return whole && count == 1 ? only : 0;
}

}  // namespace

const char* WebKeyInput::namedKey(const char* domKey) {
    if (!domKey) return nullptr;
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.dom, domKey) == 0) return key.gtk;
    }
    return nullptr;
}

void WebKeyInput::focusLost() { keys.focusLost(); }

bool WebKeyInput::handle(Edge edge, uint32_t physicalKey, const char* domKey, int modifiers) {
    const auto tableEdge = edge == Edge::Press ? KeyTable::Edge::Press : KeyTable::Edge::Release;
    const bool shift = (modifiers & ShiftBit) != 0;
    uint8_t flags = shift ? InputEvent::ShiftHeld : 0;
    if (modifiers & ShortcutBit) flags |= InputEvent::ShortcutHeld;
    const char* name = namedKey(domKey);
    if (name) return keys.namedKey(physicalKey, name, tableEdge, flags);

    char32_t c = singleCharacter(domKey);
    // Keys whose numbers differ by a multiple of 256 share a slot and overwrite each other.
    // slotKey records whose character it holds, so a shifted press never takes another key's.
    const size_t slot = physicalKey % Slots;
    if (edge == Edge::Release) {
        // A release needs only the key: the table matches it with its press.
        return keys.characterKey(physicalKey, c ? c : U' ', 0, tableEdge) || c != 0;
    }
    if (c == 0) return false;
    const char32_t typedCharacter = c;  // what the press typed, Shift and all
    // A plain press of "1" stores it; Shift on the same key then types "!", and the table gets "1"
    // as the key with "!" as the typed character. Without an earlier press, "A" still yields "a",
    // but "!" yields 0.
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
    return keys.characterKey(physicalKey, c, typedCharacter, tableEdge, flags);
}

void WebKeyInput::text(const char* utf8) {
    std::string latin1;
    const bool whole = forEachCodePoint(utf8, [&latin1](char32_t c) {
        uint8_t byte = 0;
        // A character with no code page 1252 byte is left out alone, while malformed UTF-8 drops
        // the whole commit below.
        if (cp1252::toByte(uint32_t(c), &byte)) latin1.push_back(char(byte));
    });
    if (whole) input.text(latin1);
}

void WebKeyInput::controlKey(char32_t character) {
    if (character != Backspace && character != LineBreak) return;
    const char* name = character == Backspace ? "BackSpace" : "Return";
    keys.namedKey(TypedKeys, name, KeyTable::Edge::Press);
    // The release follows at once, so this made-up key is not left down to block or repeat the
    // next one.
    keys.namedKey(TypedKeys, name, KeyTable::Edge::Release);
}
