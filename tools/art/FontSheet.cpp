/*
 * Parses the text font into one wide strip of palette indices and maps glyph numbers to character
 * codes. Reading first gathers rows under the header they follow, keyed by character, so the file
 * may list glyphs in any order; the strip is then filled in the order of the character table.
 * Format errors report their line, and the checks for missing or extra glyphs run once the whole
 * file is read.
 */
#include "FontSheet.h"

#include <fstream>
#include <map>
#include <vector>

namespace {
// The game's character order, latin-1. "<>[]" are drawn as the Danish and Norwegian
// letters o-slash, ae, O-slash, AE.
const char kOrder[] =
    "0123456789:#.+-*/=, abcdefghijklmnopqrstuvwxyz\xE5\xE4\xF6!?\"'()&@~_\\<>;[]"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC5\xC4\xD6";
// The minus one leaves out the terminating zero.
static_assert(sizeof kOrder - 1 == FontSheet::kGlyphCount);

// Decodes one UTF-8 character at s[i]; -1 when it is not one.
int decodeUtf8(const std::string& s, size_t i, size_t* length) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    if (i >= s.size()) {
        return -1;
    }
    if (b(i) < 0x80) {
        *length = 1;
        return b(i);
    }
    // Two-byte sequences are enough for latin-1: C3 A5 gives (3 << 6) | 0x25 = 0xE5. Results above
    // 255 are turned down by the caller.
    if ((b(i) & 0xE0) == 0xC0 && i + 1 < s.size() && (b(i + 1) & 0xC0) == 0x80) {
        *length = 2;
        return ((b(i) & 0x1F) << 6) | (b(i + 1) & 0x3F);
    }
    return -1;
}
}  // namespace

unsigned char FontSheet::characterOf(int glyph) { return static_cast<unsigned char>(kOrder[glyph]); }

bool FontSheet::load(const std::string& path, IndexedFrame* strip, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    std::map<int, std::vector<std::string>> glyphs;
    int current = -1;
    std::string line;
    int lineNumber = 0;
    const auto fail = [&](const std::string& what) {
        *error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.rfind("//", 0) == 0) {
            continue;
        }
        // Valid rows hold just '.' and '#', so a leading bracket marks a header. The brackets can
        // be glyphs too: in "[[]" the character is at position 1 and the closing bracket at 2.
        if (line[0] == '[') {
            size_t length = 0;
            const int c = decodeUtf8(line, 1, &length);
            if (c < 0 || c > 255 || line.size() < 2 + length || line[1 + length] != ']') {
                return fail("expected a header [c] with one latin-1 character");
            }
            if (glyphs.count(c) != 0) {
                return fail("glyph defined twice");
            }
            current = c;
            // Creates the entry even before a row arrives, so a repeated header is caught and a
            // header without rows fails the height check.
            glyphs[c];
            continue;
        }
        if (current < 0) {
            return fail("glyph row before the first header");
        }
        if (line.size() != kGlyphWidth || line.find_first_not_of(".#") != std::string::npos) {
            return fail("a glyph row is 8 characters of '.' and '#'");
        }
        if (glyphs[current].size() == kGlyphHeight) {
            return fail("more than 14 rows");
        }
        glyphs[current].push_back(line);
    }
    strip->width = kGlyphWidth * kGlyphCount;
    strip->height = kGlyphHeight;
    strip->pixels.assign(static_cast<size_t>(strip->width) * kGlyphHeight, kTransparentIndex);
    for (int g = 0; g < kGlyphCount; ++g) {
        const auto it = glyphs.find(characterOf(g));
        if (it == glyphs.end() || it->second.size() != kGlyphHeight) {
            *error = path + ": glyph " + std::to_string(g) + " (code " + std::to_string(characterOf(g)) +
                     ") missing or not 14 rows";
            return false;
        }
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                if (it->second[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#') {
                    // Glyph g starts at column g * 8, so glyph 2 covers columns 16 to 23 of each
                    // row.
                    strip->pixels[static_cast<size_t>(y * strip->width + g * kGlyphWidth + x)] = kInkIndex;
                }
            }
        }
    }
    // Each character of the order was found above, so a different count means extra glyphs.
    if (glyphs.size() != kGlyphCount) {
        *error = path + ": glyphs outside the character order";
        return false;
    }
    return true;
}
