#include "engine/TextObject.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include "gfx/Animation.h"
#include "gfx/Image.h"

namespace {
constexpr uint8_t Space = ' ';
constexpr char Newline = '\n';
constexpr uint32_t ColourBits = 0x00FFFFFFu;
constexpr uint32_t OpaqueAlpha = 0xFF000000u;
}  // namespace

TextObject::TextObject()
{
    kind = KindText;
    std::fill(std::begin(glyphOf), std::end(glyphOf), HashGlyph);
    for (int32_t i = 0; i < GlyphCount; ++i)
        glyphOf[uint8_t(CharacterOrder[i])] = uint8_t(i);
    setGridSize(DefaultColumns, DefaultRows);
}

TextObject::~TextObject() { releaseGlyphs(); }

void TextObject::releaseGlyphs()
{
    if (ownsGlyphs)
        delete glyphs;
    glyphs = nullptr;
    ownsGlyphs = false;
}

Animation* TextObject::cutStrip(const Image& strip)
{
    auto* cut = new Animation;
    const int32_t count = strip.extentWidth / StripGlyphWidth;
    for (int32_t i = 0; i < count; ++i) {
        Image* glyph = cut->appendBlank(StripGlyphWidth, StripGlyphHeight);
        if (!glyph)
            continue;
        glyph->blit(strip, -StripGlyphWidth * i, 0);
        glyph->updateTransparency();
    }
    return cut;
}

void TextObject::setFont(Animation* font)
{
    // Giving the object its own glyph set again keeps it rather than freeing it.
    if (font != glyphs) {
        releaseGlyphs();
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

void TextObject::setColour(uint32_t colour)
{
    if (!glyphs)
        return;
    const uint32_t solid = OpaqueAlpha | (colour & ColourBits);
    for (int32_t i = 0; i < glyphs->count(); ++i) {
        Image* glyph = glyphs->frames[i];
        if (!glyph)
            continue;
        for (int32_t p = 0; p < glyph->grid.elementCount; ++p)
            if (glyph->grid.elements[p] >> 24 != 0)
                glyph->grid.elements[p] = solid;
        // A run table built from the old alphas would blend the now solid pixels.
        if (glyph->runTable)
            glyph->buildRunTable();
    }
}

void TextObject::setCellSize(int32_t width, int32_t height)
{
    cellWidth = width;
    cellHeight = height;
}

void TextObject::setGridSize(int32_t newColumns, int32_t newRows)
{
    if (!grid.resize(newColumns, newRows))
        grid.release();
    columns = grid.width;
    rows = grid.height;
    clear();
}

void TextObject::clear()
{
    if (grid.elements)
        std::memset(grid.elements, Space, size_t(grid.elementCount));
    cursorColumn = 0;
    cursorRow = 0;
}

void TextObject::moveCursor(int32_t column, int32_t row)
{
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        column = 0;
        row = 0;
    }
    cursorColumn = column;
    cursorRow = row;
}

void TextObject::lineBreak()
{
    cursorColumn = 0;
    if (++cursorRow < rows)
        return;
    std::memmove(grid.row(0), grid.row(1), size_t(rows - 1) * size_t(columns));
    std::memset(grid.row(rows - 1), Space, size_t(columns));
    cursorRow = rows - 1;
}

void TextObject::print(const char* text)
{
    if (!text || grid.elementCount == 0)
        return;
    for (; *text; ++text) {
        if (*text == Newline) {
            lineBreak();
            continue;
        }
        grid.row(cursorRow)[cursorColumn] = uint8_t(*text);
        if (++cursorColumn == columns)
            lineBreak();
    }
}

void TextObject::move()
{
    if (cellWidth <= 0)
        return;
    scrollOffset += scrollSpeed;
    while (scrollOffset >= cellWidth) {
        scrollOffset -= cellWidth;
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* row = grid.row(r);
            std::rotate(row, row + 1, row + columns);
        }
    }
}

void TextObject::draw()
{
    if (!glyphs || !visible)
        return;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = grid.row(r);
        const int32_t y = py + r * cellHeight;
        for (int32_t c = 0; c < columns; ++c)
            if (row[c] != Space)
                glyphs->drawFrame(px + c * cellWidth - scrollOffset, y, glyphOf[row[c]]);
    }
}
