#include "platform/KeyTable.h"

#include <cstring>

#include "platform/Cp1252.h"
#include "platform/InputEvents.h"
#include "platform/VirtualKeys.h"

namespace {

using vk::Oem2;
using vk::Oem3;
using vk::Oem6;
using vk::Oem7;
using vk::OemComma;
using vk::OemMinus;
using vk::OemPeriod;
using vk::OemPlus;
using vk::Tab;
using vk::Escape;

// Keys none of the characters above prefers: the OEM keys the Nordic layouts leave to
// dead keys and symbols, then codes Windows leaves unassigned. They take the characters
// without a key of their own (the US layout's / ; = [ ], for instance), and a character
// whose preferred key another physical key already has (a layout with both Ö and Æ).
constexpr int SpareKeys[] = {0xBA, 0xDB, 0xDC, 0xDF, 0xE2, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6,
                             0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1,
                             0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA};

constexpr uint8_t UpperAe = 0xC6;
constexpr uint8_t UpperAring = 0xC5;
constexpr uint8_t UpperAuml = 0xC4;
constexpr uint8_t UpperOuml = 0xD6;
constexpr uint8_t UpperOslash = 0xD8;

struct NamedKey {
    const char* name;
    int virtualKey;
};

constexpr NamedKey NamedKeys[] = {
    {"Return", vk::Return},
    {"KP_Enter", vk::Return},
    {"BackSpace", vk::Back},
    {"Shift_L", vk::Shift},
    {"Shift_R", vk::Shift},
    {"space", vk::Space},
    {"KP_Space", vk::Space},
    {"Left", vk::Left},
    {"KP_Left", vk::Left},
    {"Up", vk::Up},
    {"KP_Up", vk::Up},
    {"Right", vk::Right},
    {"KP_Right", vk::Right},
    {"Down", vk::Down},
    {"KP_Down", vk::Down},
    {"F1", vk::F1},
    {"Tab", Tab},
    {"Escape", Escape},
};

// A character as the Windows Latin-1 code page has it; 0 for characters it lacks and for
// the C1 controls.
uint8_t latin1(char32_t c) {
    uint8_t byte = 0;
    if (!cp1252::toByte(uint32_t(c), &byte) || (c >= 0x80 && c < 0xA0)) return 0;
    return byte;
}

// The upper case of a character in the code page (Latin-1 letters); 0 for those it lacks.
uint8_t upperLatin1(char32_t c) {
    const uint8_t byte = latin1(c);
    if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<uint8_t>(byte - 0x20);
    return byte;
}

bool isOem(int virtualKey) { return virtualKey >= 0xBA; }

}  // namespace

KeyTable::KeyTable(InputEvents* sink) : events(sink) {
    characterKeycode.fill(NoKeycode);
    // What a Swedish Windows answers before any key was seen.
    for (int c = '0'; c <= '9'; ++c) characters[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    for (int c = 'A'; c <= 'Z'; ++c) characters[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
    characters[vk::Back] = 0x08;
    characters[Tab] = 0x09;
    characters[vk::Return] = 0x0D;
    characters[Escape] = 0x1B;
    characters[vk::Space] = ' ';
    characters[OemPlus] = '+';
    characters[OemComma] = ',';
    characters[OemMinus] = '-';
    characters[OemPeriod] = '.';
    characters[Oem2] = '\'';
    characters[Oem3] = UpperOuml;
    characters[Oem6] = UpperAring;
    characters[Oem7] = UpperAuml;
}

int KeyTable::preferredVirtualKey(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    switch (c) {
    case ' ':
        return vk::Space;
    case '+':
        return OemPlus;
    case ',':
        return OemComma;
    case '-':
        return OemMinus;
    case '.':
        return OemPeriod;
    case '\'':
        return Oem2;
    case UpperAring:
        return Oem6;
    case UpperAuml:
        return Oem7;
    case UpperOuml:
        return Oem3;
    case UpperAe:
        return Oem3;  // as the Danish layout has it
    case UpperOslash:
        return Oem7;  // as the Danish layout has it
    default:
        return 0;
    }
}

int KeyTable::virtualKeyForName(const char* keysymName) {
    if (keysymName == nullptr) return 0;
    for (const NamedKey& key : NamedKeys) {
        if (std::strcmp(key.name, keysymName) == 0) return key.virtualKey;
    }
    return 0;
}

int KeyTable::assign(uint32_t keycode, uint8_t c) {
    const int preferred = preferredVirtualKey(c);
    if (preferred != 0 && !isOem(preferred)) return preferred;  // letters, digits, space: fixed

    const auto slot = [](int k) { return static_cast<size_t>(k); };
    // A key whose press is not read yet keeps the character that press typed: an input
    // tool may put several characters on one spare keycode between two reads.
    const auto takeable = [&](int k) { return !pressed[slot(k)] || characters[slot(k)] == c; };
    int chosen = 0;
    // The same physical key typing the same character keeps its virtual key.
    for (int k = 0xBA; k < KeyCount && chosen == 0; ++k) {
        if (characters[slot(k)] == c && characterKeycode[slot(k)] == keycode) chosen = k;
    }
    // The layout's own key, unless another physical key already types another
    // character on it.
    if (chosen == 0 && preferred != 0) {
        const uint32_t owner = characterKeycode[slot(preferred)];
        if (owner == NoKeycode || (owner == keycode && takeable(preferred)) ||
            characters[slot(preferred)] == c) {
            chosen = preferred;
        }
    }
    // A physical key whose layout changed takes its new character along.
    for (int k = 0xBA; k < KeyCount && chosen == 0; ++k) {
        if (characterKeycode[slot(k)] == keycode && takeable(k)) chosen = k;
    }
    for (int k : SpareKeys) {
        if (chosen == 0 && characterKeycode[slot(k)] == NoKeycode) chosen = k;
    }
    if (chosen == 0) chosen = preferred != 0 ? preferred : SpareKeys[0];
    characters[slot(chosen)] = c;
    characterKeycode[slot(chosen)] = keycode;
    return chosen;
}

bool KeyTable::characterKey(uint32_t keycode, char32_t unshifted, char32_t typed, Edge edge, uint8_t modifiers) {
    uint8_t c = upperLatin1(unshifted);
    if (c == 0) c = upperLatin1(typed);
    if (edge == Edge::Release) {
        if (held.count(keycode) == 0) return false;
        release(keycode);
        return true;
    }
    if (c < ' ' || c == 0x7F) return false;  // nothing typed, or a control character
    const int virtualKey = assign(keycode, c);
    if (virtualKey == 0) return false;
    press(keycode, virtualKey, latin1(typed), modifiers);
    return true;
}

bool KeyTable::namedKey(uint32_t keycode, const char* keysymName, Edge edge, uint8_t modifiers) {
    const int virtualKey = virtualKeyForName(keysymName);
    if (virtualKey == 0) return false;
    if (edge == Edge::Release) {
        release(keycode);
    } else {
        press(keycode, virtualKey, 0, modifiers);
    }
    return true;
}

void KeyTable::press(uint32_t keycode, int virtualKey, uint8_t typed, uint8_t modifiers) {
    if (held.count(keycode) != 0) modifiers |= InputEvent::Repeat;
    held[keycode] = virtualKey;
    pressed[static_cast<size_t>(virtualKey)] = true;
    if (events) events->keyDown(virtualKey, characters[static_cast<size_t>(virtualKey)], typed, modifiers);
}

void KeyTable::release(uint32_t keycode) {
    const auto key = held.find(keycode);
    if (key == held.end()) return;
    const int virtualKey = key->second;
    held.erase(key);
    if (events && !isDown(virtualKey)) events->keyUp(virtualKey);
}

bool KeyTable::isDown(int virtualKey) const {
    for (const auto& [keycode, key] : held) {
        if (key == virtualKey) return true;
    }
    return false;
}

void KeyTable::focusLost() {
    while (!held.empty()) release(held.begin()->first);
    pressed.fill(false);
}

int16_t KeyTable::asyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= KeyCount) return 0;
    const auto k = static_cast<size_t>(virtualKey);
    // Bit 15: down now; bit 0: pressed since the last read.
    const uint16_t state =
        static_cast<uint16_t>((isDown(virtualKey) ? 0x8000u : 0u) | (pressed[k] ? 1u : 0u));
    pressed[k] = false;
    return static_cast<int16_t>(state);
}

uint32_t KeyTable::unshiftedChar(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= KeyCount) return 0;
    return characters[static_cast<size_t>(virtualKey)];
}
