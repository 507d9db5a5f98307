#pragma once
#include "IndexedFrame.h"

#include <string>

// The bitmap font drawn as text: for every glyph a header line "[c]" (c the character,
// UTF-8) and 14 rows of 8 characters, '.' background and '#' ink. Lines starting with
// "//" and empty lines are ignored. Builds the glyph strip in the game's character order.
class FontSheet {
public:
    static constexpr int kGlyphWidth = 8;
    static constexpr int kGlyphHeight = 14;
    static constexpr int kGlyphCount = 94;
    static constexpr uint8_t kInkIndex = 251;  // black in the game palette

    // The strip, or false with a message naming the line at fault.
    static bool load(const std::string& path, IndexedFrame* strip, std::string* error);
    // The character (latin-1 code) of glyph i.
    static unsigned char characterOf(int glyph);
};
