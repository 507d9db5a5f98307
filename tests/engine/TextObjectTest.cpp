/*
 * Checks a text grid from the byte printed to the pixel drawn: print stores bytes in cells through
 * a cursor, a table turns each byte into a glyph index, and draw copies that glyph into the frame
 * image. The fixture supplies a small frame and a one-image font whose glyphs carry their own
 * index as colour, so a single pixel tells which glyph was drawn. Tests of the cells and cursor
 * alone need no font and run without the fixture.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/TextObject.h"
#include "tests/engine/EngineFixtures.h"

namespace {

constexpr int32_t StripGlyphs = 94;

// A one-frame font strip like "stdfont.ani": glyph i has one opaque pixel of colour
// 0xFF000000 + i + 1 at (1, 2) and one half-transparent pixel at (2, 2); the rest is
// clear.
Animation* makeStrip() {
    auto* strip = new Image(StripGlyphs * 8, 14);
    for (int32_t i = 0; i < StripGlyphs; ++i) {
        *strip->pixelAt(8 * i + 1, 2) = 0xFF000000u + uint32_t(i) + 1;
        *strip->pixelAt(8 * i + 2, 2) = 0x40FFFFFFu;
    }
    auto* font = new Animation;
    font->append(strip);
    return font;
}

std::string rowText(const TextObject& text, int32_t row) {
    std::string out;
    // The row comes back at full width with its blanks, so expected strings must be padded with
    // spaces.
    for (int32_t c = 0; c < text.columns; ++c) out += char(text.cell(c, row));
    return out;
}

class TextObjectTest : public FrameTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that it finds this size. The drawing test fits
        // inside: 5 columns end at 10 + 40 = 50 and 2 rows at 5 + 28 = 33.
        frameWidth = 120;
        frameHeight = 40;
        FrameTest::SetUp();
        font = makeStrip();
    }
    void TearDown() override {
        delete font;
        FrameTest::TearDown();
    }
    Animation* font = nullptr;
};

TEST_F(TextObjectTest, GlyphTableMapsTheOrderAndEverythingElseToHash) {
    TextObject text;
    EXPECT_EQ(text.kind, DisplayObject::KindText);
    EXPECT_EQ(text.columns, 80);
    EXPECT_EQ(text.rows, 25);
    // The table is indexed by byte value; the cast matters where char is signed, as bytes above
    // 127 would otherwise become negative indexes. Lower case runs from 20, so z is 45 and å
    // follows at 46; capitals start at 65. Index 11 is the '#' that bytes without a glyph share.
    EXPECT_EQ(text.glyphOf[uint8_t('0')], 0);
    EXPECT_EQ(text.glyphOf[uint8_t('#')], 11);
    EXPECT_EQ(text.glyphOf[uint8_t(' ')], 19);
    EXPECT_EQ(text.glyphOf[uint8_t('a')], 20);
    EXPECT_EQ(text.glyphOf[0xE5], 46);  // å
    EXPECT_EQ(text.glyphOf[0xF6], 48);  // ö
    EXPECT_EQ(text.glyphOf[uint8_t('!')], 49);
    EXPECT_EQ(text.glyphOf[uint8_t(']')], 64);
    EXPECT_EQ(text.glyphOf[uint8_t('A')], 65);
    EXPECT_EQ(text.glyphOf[0xD6], 93);  // Ö
    EXPECT_EQ(text.glyphOf[0xE9], 11);  // é
    EXPECT_EQ(text.glyphOf[uint8_t('\t')], 11);
    EXPECT_EQ(text.glyphOf[uint8_t('$')], 11);
}

TEST_F(TextObjectTest, StripIsCutIntoOwnedGlyphsOfEightByFourteen) {
    TextObject text;
    text.setFont(font);
    ASSERT_NE(text.glyphs, font);
    EXPECT_TRUE(text.ownsGlyphs);
    // Stops the test on a wrong count, since the loop below indexes up to frame 93.
    ASSERT_EQ(text.glyphs->count(), 94);
    EXPECT_EQ(text.cellWidth, 8);
    EXPECT_EQ(text.cellHeight, 14);
    for (int32_t i : {0, 1, 50, 93}) {
        Image* glyph = text.glyphs->frames[i];
        EXPECT_EQ(glyph->width(), 8);
        EXPECT_EQ(glyph->height(), 14);
        // Glyph 50 is cut from x = 400 on, so its pixel at x = 1 is the strip's pixel at 401, with
        // colour 0xFF000033.
        EXPECT_EQ(*glyph->pixelAt(1, 2), 0xFF000000u + uint32_t(i) + 1) << i;
        EXPECT_EQ(*glyph->pixelAt(0, 0), 0u);
        EXPECT_TRUE(glyph->hasTransparency);
        EXPECT_EQ(glyph->runTable, nullptr);
        EXPECT_EQ(glyph->masks[0], nullptr);
    }
    // The strip is left as it was.
    EXPECT_EQ(*font->frames[0]->pixelAt(2, 2), 0x40FFFFFFu);
}

TEST_F(TextObjectTest, SetColourMakesEveryVisiblePixelSolid) {
    // Both values must give solid black. With 0 taken as it stands, the alpha of 0 would make the
    // letters vanish.
    for (uint32_t colour : {0xFF000000u, 0u}) {
        TextObject text;
        text.setFont(font);
        text.setColour(colour);
        Image* glyph = text.glyphs->frames[5];
        EXPECT_EQ(*glyph->pixelAt(1, 2), 0xFF000000u);
        EXPECT_EQ(*glyph->pixelAt(2, 2), 0xFF000000u);
        EXPECT_EQ(*glyph->pixelAt(3, 2), 0u);
    }
}

TEST_F(TextObjectTest, TwoObjectsCutFromOneStripKeepTheirOwnColours) {
    TextObject red, blue;
    red.setFont(font);
    blue.setFont(font);
    red.setColour(0x12FF0000u);
    blue.setColour(0x000000FFu);
    // Read only after both colours are set: if the two objects shared pixels, the later blue would
    // show here. The alpha of 0x12 is replaced by 0xFF.
    EXPECT_EQ(*red.glyphs->frames[7]->pixelAt(1, 2), 0xFFFF0000u);
    EXPECT_EQ(*blue.glyphs->frames[7]->pixelAt(1, 2), 0xFF0000FFu);
}

TEST_F(TextObjectTest, FontOfManyFramesIsSharedNotOwned) {
    Animation* frames = numberedAnimation(3, 6, 9);
    {
        // The inner block destroys the text before the frames are counted and deleted. If the text
        // deleted a shared font, the count would read freed memory and the delete would be a
        // second one.
        TextObject text;
        text.setFont(frames);
        EXPECT_EQ(text.glyphs, frames);
        EXPECT_FALSE(text.ownsGlyphs);
        EXPECT_EQ(text.cellWidth, 6);
        EXPECT_EQ(text.cellHeight, 9);
        text.setFont(font);  // must not delete `frames`
    }
    EXPECT_EQ(frames->count(), 3);
    delete frames;
}

TEST(TextPrintTest, WrapNewlineAndScrollCases) {
    struct Case {
        const char* name;
        int32_t columns, rows;
        int32_t startRow;
        const char* text;
        std::vector<std::string> grid;
        int32_t cursorColumn, cursorRow;
    };
    // The cursor wraps as soon as the last column is filled, not when the next character arrives.
    // So "abcd" on a single row of 4 scrolls away at once, and "abcd\nx" wraps to row 1, moves to
    // row 2 by the newline and puts x there. A tab takes one cell like any other byte.
    const Case cases[] = {
        {"full row at the last row scrolls", 4, 1, 0, "abcd", {"    "}, 0, 0},
        {"full row at the last row of two", 4, 2, 1, "abcd", {"abcd", "    "}, 0, 1},
        {"wrap continues without a blank row", 4, 3, 0, "abcdef", {"abcd", "ef  ", "    "}, 2, 1},
        {"newline after a wrap leaves one empty row", 4, 3, 0, "abcd\nx", {"abcd", "    ", "x   "}, 1, 2},
        {"newlines scroll the oldest row away", 3, 2, 0, "a\nb\nc", {"b  ", "c  "}, 1, 1},
        {"space and unknown bytes are stored", 5, 1, 0, "a \t\xE9", {"a \t\xE9 "}, 4, 0},
    };
    for (const Case& c : cases) {
        TextObject text;
        text.setGridSize(c.columns, c.rows);
        text.moveCursor(0, c.startRow);
        text.print(c.text);
        // Each case needs one grid string per row, because the vector is indexed without a bounds
        // check.
        for (int32_t r = 0; r < c.rows; ++r)
            EXPECT_EQ(rowText(text, r), c.grid[size_t(r)]) << c.name << " row " << r;
        EXPECT_EQ(text.cursorColumn, c.cursorColumn) << c.name;
        EXPECT_EQ(text.cursorRow, c.cursorRow) << c.name;
    }
}

TEST(TextPrintTest, TwentyTwoColumnWordWrapsStraightOn) {
    TextObject text;
    text.setGridSize(22, 12);
    // The letters a to v fill all 22 columns. The space after them is kept as the first cell of
    // row 1.
    text.print("abcdefghijklmnopqrstuv and on");
    EXPECT_EQ(rowText(text, 0), "abcdefghijklmnopqrstuv");
    EXPECT_EQ(rowText(text, 1).substr(0, 7), " and on");
}

TEST(TextPrintTest, CursorOutsideTheGridGoesHome) {
    TextObject text;
    text.setGridSize(10, 3);
    for (auto [column, row] : {std::pair{10, 0}, std::pair{0, -1}, std::pair{-1, 1}, std::pair{2, 3}}) {
        // A valid place is set first, so that 0, 0 can only come from the rejected move. One bad
        // coordinate resets both: (2, 3) does not keep column 2.
        text.moveCursor(5, 1);
        text.moveCursor(column, row);
        EXPECT_EQ(text.cursorColumn, 0);
        EXPECT_EQ(text.cursorRow, 0);
    }
    text.moveCursor(9, 2);
    EXPECT_EQ(text.cursorColumn, 9);
    EXPECT_EQ(text.cursorRow, 2);
}

TEST(TextPrintTest, ClearBlanksAndSendsTheCursorHome) {
    TextObject text;
    text.setGridSize(3, 2);
    // Four letters in three columns reach row 1, so both rows and the cursor have something to
    // reset.
    text.print("abcd");
    text.clear();
    EXPECT_EQ(rowText(text, 0), "   ");
    EXPECT_EQ(rowText(text, 1), "   ");
    EXPECT_EQ(text.cursorRow, 0);
    EXPECT_EQ(text.cursorColumn, 0);
}

TEST(TextPrintTest, EmptyGridTakesNothing) {
    TextObject text;
    text.setGridSize(0, 5);
    // With no columns there is no cell to write or wrap into, so these calls have to return
    // without touching the grid.
    text.print("abc\n");
    text.move();
    text.draw();
    EXPECT_EQ(text.columns, 0);
}

TEST_F(TextObjectTest, TickerRotatesRowsByWholeCells) {
    TextObject text;
    text.setFont(font);
    // The third row takes the cursor after z; with only two rows the wrap would scroll "abcd"
    // away.
    text.setGridSize(4, 3);
    text.print("abcdwxyz");
    text.scrollSpeed = 3;
    text.move();
    text.move();
    EXPECT_EQ(text.scrollOffset, 6);
    EXPECT_EQ(rowText(text, 0), "abcd");
    // The offset goes 3, 6, 9; 9 is one cell of 8 with 1 left over. Each row turns left within
    // itself, so a goes to the end of its own row.
    text.move();
    EXPECT_EQ(text.scrollOffset, 1);
    EXPECT_EQ(rowText(text, 0), "bcda");
    EXPECT_EQ(rowText(text, 1), "xyzw");
}

TEST(TextTickerTest, WithoutGlyphsTheTickerStandsStill) {
    TextObject text;
    text.setGridSize(4, 2);
    text.print("abcd");
    text.scrollSpeed = 3;
    // Without a font there is no cell width to measure the offset against, so it must not build
    // up.
    text.move();
    EXPECT_EQ(text.scrollOffset, 0);
    EXPECT_EQ(rowText(text, 0), "abcd");
}

TEST_F(TextObjectTest, DrawPutsGlyphsInCellsAndSkipsSpaces) {
    TextObject text;
    text.setFont(font);
    text.setGridSize(5, 2);
    text.setPosition(10, 5, 0);
    // The space ends the hex escape; an A directly after E9 would be read as another hex digit.
    text.print("0\xE9 A\nb");
    Image elsewhere(4, 4);
    text.target = &elsewhere;  // ignored: text always draws into the frame image
    text.draw();
    // Finds the opaque pixel of a cell: column 3 of row 0 is at x = 10 + 24 + 1 = 35, y = 7. Its
    // colour is the glyph index plus 1, so 'A' at 65 gives 66.
    auto glyphPixel = [&](int32_t column, int32_t row) { return at(10 + 8 * column + 1, 5 + 14 * row + 2); };
    EXPECT_EQ(glyphPixel(0, 0), 0xFF000001u);       // '0'
    EXPECT_EQ(glyphPixel(1, 0), 0xFF000000u + 12);  // é shows '#'
    EXPECT_EQ(glyphPixel(2, 0), 0u);                // space: nothing drawn
    EXPECT_EQ(glyphPixel(3, 0), 0xFF000000u + 66);  // 'A'
    EXPECT_EQ(glyphPixel(0, 1), 0xFF000000u + 22);  // 'b'
    EXPECT_EQ(*elsewhere.pixelAt(1, 2), 0u);

    // Wipes the first drawing, so that the checks below see only what the next draw leaves.
    frame.fill(0);
    text.scrollOffset = 3;
    text.draw();
    // An offset of 3 moves the pixel from x = 11 to 8, left of the text's own position at 10, so
    // the text is not clipped there.
    EXPECT_EQ(at(10 + 1 - 3, 5 + 2), 0xFF000001u);
    frame.fill(0);
    text.visible = false;
    text.draw();
    EXPECT_EQ(at(10 + 1 - 3, 5 + 2), 0u);
}

}  // namespace
