/*
 * Looks single characters up in one small table, in either direction, and passes those not listed
 * through unchanged. The text conversion applies the reverse lookup to each byte before the
 * terminating zero.
 */
#include "engine/FontLetters.h"

namespace fontletters {

namespace {

struct Pair {
    uint8_t letter;
    uint8_t standIn;
};

// The one table of the font's stand-ins.
constexpr Pair Pairs[] = {
    {0xE6, '>'},  // æ
    {0xF8, '<'},  // ø
    {0xC6, ']'},  // Æ
    {0xD8, '['},  // Ø
};

}  // namespace

uint8_t standIn(uint8_t c) {
    for (const Pair& p : Pairs) {
        if (p.letter == c) {
            return p.standIn;
        }
    }
    return c;
}

// A '>' always comes back as 0xE6, because the stored text keeps no mark of which one was meant.
uint8_t letter(uint8_t c) {
    for (const Pair& p : Pairs) {
        if (p.standIn == c) {
            return p.letter;
        }
    }
    return c;
}

void toLetters(const char* fontText, std::string& out) {
    out.clear();
    for (const char* p = fontText; *p != '\0'; ++p) {
        out.push_back(static_cast<char>(letter(static_cast<uint8_t>(*p))));
    }
}

}  // namespace fontletters
