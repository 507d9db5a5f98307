#pragma once
#include <cstdint>
#include "engine/DisplayObject.h"
#include "gfx/Grid.h"

class Animation;

// Text in the game view (kind 4): a small character grid with a cursor, like a text
// console, drawn cell by cell with the glyphs of a bitmap font. (px, py) is the top-left
// corner of cell (0, 0). Always draws into the process-wide frame image, whatever its
// `target`. Characters outside the font's order show the glyph of '#'.
class TextObject : public DisplayObject {
public:
    // The font's character order: glyph i shows character i (CP1252). The glyphs of
    // '<', '>', '[' and ']' are drawn as the Danish and Norwegian letters.
    static constexpr char CharacterOrder[] =
        "0123456789:#.+-*/=, abcdefghijklmnopqrstuvwxyz\xE5\xE4\xF6!?\"'()&@~_\\<>;[]"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC5\xC4\xD6";
    static constexpr int32_t GlyphCount = 94;
    static_assert(sizeof(CharacterOrder) == GlyphCount + 1);
    static constexpr uint8_t HashGlyph = 11;
    // Glyphs cut from a strip are 8 x 14 pixels, side by side.
    static constexpr int32_t StripGlyphWidth = 8;
    static constexpr int32_t StripGlyphHeight = 14;
    static constexpr int32_t DefaultColumns = 80;
    static constexpr int32_t DefaultRows = 25;

    // No glyphs, 80 x 25 spaces.
    TextObject();
    ~TextObject() override;

    // A one-frame animation is a glyph strip: the object cuts its own glyph set from it
    // (and owns it). Otherwise the animation's frames are the glyphs, shared with every
    // other user. The cell size becomes the size of glyph 0.
    void setFont(Animation* font);
    // Every glyph pixel that is not fully transparent takes the colour's red, green and
    // blue with alpha 255 (the colour's own alpha is ignored). A shared glyph set
    // changes for every text object using it.
    void setColour(uint32_t colour);
    void setCellSize(int32_t width, int32_t height);
    // A new grid of that size, cleared. A size that cannot be allocated gives 0 x 0,
    // which holds and draws nothing.
    void setGridSize(int32_t newColumns, int32_t newRows);
    // Every cell a space, cursor to (0, 0).
    void clear();
    // A position outside the grid puts the cursor at (0, 0).
    void moveCursor(int32_t column, int32_t row);
    // Writes a NUL-terminated string at the cursor: '\n' breaks the line, the last
    // column wraps, and a break past the last row scrolls the grid up one row.
    void print(const char* text);

    // The ticker: scrollOffset grows by scrollSpeed; each whole cell rotates every row
    // left by one cell.
    void move() override;
    void draw() override;
    DrawTrace trace() const override;

    uint8_t cell(int32_t column, int32_t row) const { return grid.row(row)[column]; }

    Grid<uint8_t> grid;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t cursorColumn = 0;
    int32_t cursorRow = 0;
    Animation* glyphs = nullptr;
    bool ownsGlyphs = false;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t scrollSpeed = 0;
    int32_t scrollOffset = 0;
    uint8_t glyphOf[256] = {};

private:
    // What trace knows of the glyph set, worked out again only when some picture or the
    // set itself has changed.
    struct GlyphSummary {
        const Animation* glyphs = nullptr;
        uint32_t listChanges = 0;
        uint64_t pictureChanges = ~uint64_t(0);
        int32_t width = 0;
        int32_t height = 0;
        uint64_t revisions = 0;
    };
    const GlyphSummary& glyphSummary() const;
    mutable GlyphSummary summary;
    // glyphOf as the last trace saw it, and a number that changes with it (unique
    // among all text objects; 0 for the map of all zeros): traces compare the number.
    mutable uint8_t tracedGlyphOf[256] = {};
    mutable uint64_t glyphMapSerial = 0;
    static inline uint64_t glyphMapSerials = 0;

    void lineBreak();
    void releaseGlyphs();
    static Animation* cutStrip(const Image& strip);
};
