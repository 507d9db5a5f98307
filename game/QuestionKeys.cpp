#include "game/QuestionKeys.h"

#include <cstring>

#include "engine/FontLetters.h"
#include "engine/TextObject.h"

namespace questionkeys {

namespace {

constexpr uint8_t UpperAE = 0xC6;  // Æ
constexpr uint8_t UpperOE = 0xD8;  // Ø
constexpr uint8_t LowerAE = 0xE6;  // æ
constexpr uint8_t LowerOE = 0xF8;  // ø

uint8_t shifted(uint8_t c) {
    switch (c) {
    case '1':
        return '!';
    case '2':
        return '"';
    case '3':
        return '#';
    case '6':
        return '&';
    case '7':
        return '/';
    case '8':
        return '(';
    case '9':
        return ')';
    case '0':
        return '=';
    case '+':
        return '?';
    case ',':
        return ';';
    case '-':
        return '_';
    case '.':
        return ':';
    case '\'':
        return '*';
    default:
        break;
    }
    // ä å æ ö ø become upper case; letters A-Z, 4, 5 and the upper-case Nordic
    // letters stay as they are.
    if (c >= 0xE4 && c <= 0xF8) {
        // The two cases lie 0x20 apart: å 0xE5 becomes Å 0xC5. The range also spans other codes,
        // which accepts keeps out on the way through entered.
        return static_cast<uint8_t>(c - 0x20);
    }
    return c;
}

uint8_t lowered(uint8_t c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<uint8_t>(c + 0x20);
    }
    if (c >= 0xC4 && c <= 0xD8) {
        return static_cast<uint8_t>(c + 0x20);
    }
    return c;
}

}  // namespace

bool accepts(uint8_t c) {
    // Letter keys must come as capitals: 'a' is refused, while 'A' is accepted and becomes 'a' in
    // typed without Shift.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == Backspace) {
        return true;
    }
    switch (c) {
    case 0xC5:
    case 0xC4:
    case 0xD6:
    case 0xE5:
    case 0xE4:
    case 0xF6:
    case UpperAE:
    case UpperOE:
    case LowerAE:
    case LowerOE:
    case '+':
    case ',':
    case '-':
    case '.':
    case '\'':
        return true;
    default:
        return false;
    }
}

uint8_t typed(uint8_t c, bool shift) { return fontletters::standIn(shift ? shifted(c) : lowered(c)); }

bool takesLayoutChar(uint8_t c) {
    if (fontletters::standIn(c) != c) {
        return true;  // æ ø Æ Ø
    }
    // The blank, and the characters whose glyphs show æ ø Æ Ø.
    if (c == 0 || c == ' ' || fontletters::letter(c) != c) {
        // Zero has to be ruled out before strchr, which would find it as the string's terminator.
        return false;
    }
    return std::strchr(TextObject::CharacterOrder, c) != nullptr;
}

uint8_t entered(uint8_t unshifted, uint8_t layoutChar, bool shift) {
    if (takesLayoutChar(layoutChar)) {
        // Shift plays no part here: the layout's character keeps the case it came in.
        return fontletters::standIn(layoutChar);
    }
    return accepts(unshifted) ? typed(unshifted, shift) : 0;
}

}  // namespace questionkeys
