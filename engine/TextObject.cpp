/*
 * Keeps a character grid as one byte per cell and turns it into glyph pictures only when drawn.
 * Text enters through print at the cursor, and draw looks each byte up in glyphOf to pick a frame
 * of the glyph set. setFont also sets the cell size, so a custom setCellSize has to come after it,
 * and setColour does nothing until there are glyphs. move shifts the grid's contents for
 * scrolling, while trace describes what draw would show so that two states can be compared.
 */
#include "engine/TextObject.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include "gfx/Animation.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"

namespace {
constexpr uint8_t Space = ' ';
constexpr char Newline = '\n';
constexpr uint32_t ColourBits = 0x00FFFFFFu;
constexpr uint32_t OpaqueAlpha = 0xFF000000u;
}  // namespace

TextObject::TextObject() {
    kind = KindText;
    std::fill(std::begin(glyphOf), std::end(glyphOf), HashGlyph);
    // The cast to uint8_t keeps characters such as 0xE5 from becoming a negative index where char
    // is signed. For example, 'a' is at position 20 in the order, so glyphOf[97] becomes 20.
    for (int32_t i = 0; i < GlyphCount; ++i) glyphOf[uint8_t(CharacterOrder[i])] = uint8_t(i);
    setGridSize(DefaultColumns, DefaultRows);
}

TextObject::~TextObject() { releaseGlyphs(); }

void TextObject::releaseGlyphs() {
    if (ownsGlyphs) delete glyphs;
    glyphs = nullptr;
    ownsGlyphs = false;
}

Animation* TextObject::cutStrip(const Image& strip) {
    auto* cut = new Animation;
    // Whole glyphs only: a strip 20 pixels wide gives 2 glyphs and its last 4 columns are dropped.
    const int32_t count = strip.extentWidth / StripGlyphWidth;
    for (int32_t i = 0; i < count; ++i) {
        Image* glyph = cut->appendBlank(StripGlyphWidth, StripGlyphHeight);
        if (!glyph) continue;
        // Shifting the strip left brings glyph i's columns to x 0; glyph 3 is drawn from -24.
        glyph->blit(strip, -StripGlyphWidth * i, 0);
        glyph->updateTransparency();
    }
    return cut;
}

void TextObject::setFont(Animation* font) {
    // Giving the object its own glyph set again keeps it rather than freeing it.
    if (font != glyphs) {
        releaseGlyphs();
        // The strip itself is not kept, so passing the same strip again cuts a new set, without
        // any colour given to the old one.
        if (font && font->count() == 1) {
            glyphs = cutStrip(*font->frameAt(0));
            ownsGlyphs = true;
        } else {
            glyphs = font;
        }
    }
    const Image* first = glyphs && glyphs->count() > 0 ? glyphs->frameAt(0) : nullptr;
    if (first)
        setCellSize(first->extentWidth, first->extentHeight);
    else
        setCellSize(0, 0);
}

void TextObject::setColour(uint32_t colour) {
    if (!glyphs) return;
    const uint32_t solid = OpaqueAlpha | (colour & ColourBits);
    for (int32_t i = 0; i < glyphs->count(); ++i) {
        Image* glyph = glyphs->frames[i];
        if (!glyph) continue;
        for (int32_t p = 0; p < glyph->grid.elementCount; ++p)
            if (glyph->grid.elements[p] >> 24 != 0) glyph->grid.elements[p] = solid;
        glyph->touch();
        // A run table built from the old alphas would blend the now solid pixels.
        if (glyph->runTable) glyph->buildRunTable();
    }
}

void TextObject::setCellSize(int32_t width, int32_t height) {
    cellWidth = width;
    cellHeight = height;
}

void TextObject::setGridSize(int32_t newColumns, int32_t newRows) {
    // columns and rows are then read back from the grid, not from the arguments, so they match
    // what was really allocated.
    if (!grid.resize(newColumns, newRows)) grid.release();
    columns = grid.width;
    rows = grid.height;
    clear();
}

void TextObject::clear() {
    if (grid.elements) std::memset(grid.elements, Space, size_t(grid.elementCount));
    cursorColumn = 0;
    cursorRow = 0;
}

void TextObject::moveCursor(int32_t column, int32_t row) {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        column = 0;
        row = 0;
    }
    cursorColumn = column;
    cursorRow = row;
}

void TextObject::lineBreak() {
    cursorColumn = 0;
    if (++cursorRow < rows) return;
    // The two ranges overlap, which memmove allows and memcpy does not. With a single row nothing
    // moves and the row is just blanked.
    std::memmove(grid.row(0), grid.row(1), size_t(rows - 1) * size_t(columns));
    std::memset(grid.row(rows - 1), Space, size_t(columns));
    cursorRow = rows - 1;
}

void TextObject::print(const char* text) {
    if (!text || grid.elementCount == 0) return;
    for (; *text; ++text) {
        if (*text == Newline) {
            lineBreak();
            continue;
        }
        grid.row(cursorRow)[cursorColumn] = uint8_t(*text);
        // The wrap happens as soon as the last column is filled, not at the next character. A
        // one-row grid of 43 columns therefore holds 42 characters; the 43rd scrolls the whole
        // text away.
        if (++cursorColumn == columns) lineBreak();
    }
}

void TextObject::move() {
    // With a cell width of 0 the loop below would never end.
    if (cellWidth <= 0) return;
    scrollOffset += scrollSpeed;
    // With 8-pixel cells, offset 6 and speed 5 give 11: one rotation, and 3 is left over. The
    // first character of a row re-enters at its end.
    while (scrollOffset >= cellWidth) {
        scrollOffset -= cellWidth;
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* row = grid.row(r);
            std::rotate(row, row + 1, row + columns);
        }
    }
}

void TextObject::draw() {
    if (!glyphs || !visible) return;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = grid.row(r);
        const int32_t y = py + r * cellHeight;
        for (int32_t c = 0; c < columns; ++c)
            if (row[c] != Space) glyphs->drawFrame(px + c * cellWidth - scrollOffset, y, glyphOf[row[c]]);
    }
}

// Needs a non-null glyph set, which trace checks first. The picture count is shared by all images,
// so a change to an unrelated picture also causes a recount.
const TextObject::GlyphSummary& TextObject::glyphSummary() const {
    if (summary.glyphs == glyphs && summary.listChanges == glyphs->frameListChanges() &&
        summary.pictureChanges == Image::pictureChangeCount())
        return summary;
    // Every glyph fits in the largest one; the sum of the glyphs' revisions changes
    // whenever one of them does (each only ever goes up).
    summary = GlyphSummary{glyphs, glyphs->frameListChanges(), Image::pictureChangeCount()};
    for (int32_t i = 0; i < glyphs->frameCount; ++i) {
        if (const Image* glyph = glyphs->frames[i]) {
            summary.width = std::max(summary.width, glyph->width());
            summary.height = std::max(summary.height, glyph->height());
            summary.revisions += glyph->revision();
        }
    }
    return summary;
}

DrawTrace TextObject::trace() const {
    DrawTrace trace;
    if (!glyphs || !visible || grid.elementCount == 0) {
        trace.kind = DrawTrace::Kind::Nothing;
        return trace;
    }
    if (!frameImage()) return trace;
    const GlyphSummary& glyphSet = glyphSummary();
    const int32_t glyphWidth = glyphSet.width;
    const int32_t glyphHeight = glyphSet.height;
    const uint64_t glyphRevisions = glyphSet.revisions;
    // The bounds start inverted, so the first non-space cell sets all four, and lastRow stays -1
    // when there is none.
    int32_t firstColumn = columns, lastColumn = -1, firstRow = rows, lastRow = -1;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = grid.row(r);
        for (int32_t c = 0; c < columns; ++c) {
            if (row[c] == Space) continue;
            firstColumn = std::min(firstColumn, c);
            lastColumn = std::max(lastColumn, c);
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
        }
    }
    if (lastRow < 0) {
        trace.kind = DrawTrace::Kind::Nothing;
        return trace;
    }
    trace.kind = DrawTrace::Kind::Known;
    const int64_t left = int64_t(px) + int64_t(firstColumn) * cellWidth - scrollOffset;
    const int64_t top = int64_t(py) + int64_t(firstRow) * cellHeight;
    // The last cell counts with the glyph's width, not the cell's: columns 2 to 5 with 8-pixel
    // cells and 10-pixel glyphs span 3 * 8 + 10 = 34.
    trace.area = rectAt(left, top, int64_t(lastColumn - firstColumn) * cellWidth + glyphWidth,
                        int64_t(lastRow - firstRow) * cellHeight + glyphHeight);
    trace.state[0] = uint64_t(DrawTraceTag::Text);
    trace.state[1] = uint64_t(reinterpret_cast<uintptr_t>(glyphs));
    trace.state[2] = glyphRevisions + (uint64_t(glyphs->frameListChanges()) << 40);
    // Going through uint32_t stops a negative px from sign-extending over the half that holds py.
    trace.state[3] = uint64_t(uint32_t(px)) | uint64_t(uint32_t(py)) << 32;
    trace.state[4] = uint64_t(uint32_t(cellWidth)) | uint64_t(uint32_t(cellHeight)) << 32;
    // The column count is part of the state because 80 x 25 and 25 x 80 grids can hold the same
    // 2000 bytes.
    trace.state[5] = uint64_t(uint32_t(scrollOffset)) | uint64_t(uint32_t(columns)) << 32;
    // glyphOf is public and can be changed without notice, so it is compared in full here.
    if (std::memcmp(tracedGlyphOf, glyphOf, sizeof glyphOf) != 0) {
        std::memcpy(tracedGlyphOf, glyphOf, sizeof glyphOf);
        glyphMapSerial = ++glyphMapSerials;
    }
    trace.state[6] = glyphMapSerial;
    trace.bytes[0] = grid.elements;
    trace.byteCount[0] = grid.elementCount;
    return trace;
}
