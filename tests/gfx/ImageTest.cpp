/*
 * Checks an image's pixels, derived tables and blits against values worked out in the tests. Each
 * test builds small images, draws or writes pixels directly, and reads the grid back through
 * pixels() or cellsOf(). Blits are held against referenceBlit, which goes pixel by pixel without
 * shortcuts. Masks and run tables are built after the pixel writes they are meant to reflect. The
 * kernel level is state outside the tests, so a test that switches it saves the level first and
 * puts it back at its end.
 */
#include <gtest/gtest.h>
#include <string>
#include <random>
#include <vector>
#include "gfx/BlitKernels.h"
#include "gfx/Image.h"

namespace {

constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

std::vector<uint32_t> pixels(const Image& image) {
    return {image.grid.elements, image.grid.elements + image.grid.elementCount};
}

// Cells of the image that hold `colour`, as "x,y" strings in row order.
std::vector<std::pair<int, int>> cellsOf(const Image& image, uint32_t colour) {
    std::vector<std::pair<int, int>> cells;
    // Rows on the outside: expected lists have to be sorted by y and then x, or equal cells
    // compare as different.
    for (int32_t y = 0; y < image.height(); ++y)
        for (int32_t x = 0; x < image.width(); ++x)
            if (*image.pixelAt(x, y) == colour) cells.emplace_back(x, y);
    return cells;
}

// The blit written out one pixel at a time, as the reference for every path.
void referenceBlit(Image& dst, const Image& src, int32_t x, int32_t y) {
    for (int32_t sy = 0; sy < src.height(); ++sy)
        for (int32_t sx = 0; sx < src.width(); ++sx) {
            const int32_t dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            uint32_t& d = *dst.pixelAt(dx, dy);
            // The flag alone chooses between blending and copying, so a plain copy carries alpha 0
            // into the destination. Blended values come from overPixel, whose arithmetic the
            // comparisons take as given.
            d = src.hasTransparency ? blitkernels::overPixel(d, *src.pixelAt(sx, sy)) : *src.pixelAt(sx, sy);
        }
}

// A sprite like real art: clear surroundings, an opaque body with a soft rim.
Image* blobSprite(int32_t w, int32_t h, uint32_t seed) {
    // The caller owns the returned image. The same seed gives the same sprite, so a failing case
    // can be repeated.
    Image* image = new Image(w, h);
    std::mt19937 random(seed);
    const float cx = float(w) / 2, cy = float(h) / 2;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Distances are scaled so that column 0 and row 0 lie at -1. There r is at least 1 and
            // the pixel is clear: every sprite has a clear top row and left column, and one that
            // is 1 pixel wide is clear throughout.
            const float dx = (float(x) - cx) / cx, dy = (float(y) - cy) / cy;
            const float r = dx * dx + dy * dy;
            const uint32_t colour = random() & 0xFFFFFF;
            const uint32_t alpha = r < 0.6f ? 255 : r < 0.8f ? uint32_t(random() % 254 + 1) : 0;
            *image->pixelAt(x, y) = alpha << 24 | colour;
        }
    image->updateTransparency();
    return image;
}

Image* background(int32_t w, int32_t h) {
    Image* image = new Image(w, h);
    // The product wraps at 32 bits. The factor is odd, so no two pixels are equal and a shifted
    // row or column shows.
    for (int32_t i = 0; i < image->grid.elementCount; ++i)
        image->grid.elements[i] = uint32_t(i) * 2654435761u;
    return image;
}

}  // namespace

TEST(Image, ResizeGivesAFreshTransparentImage) {
    Image image(10, 7);
    image.fill(Red);
    image.buildMasks();
    image.buildRunTable();
    image.resize(5, 3);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.extentWidth, 5);
    EXPECT_EQ(image.extentHeight, 3);
    EXPECT_EQ(pixels(image), std::vector<uint32_t>(15, 0));
    // The hot spot is half the size, rounded down: 5 / 2 = 2 and 3 / 2 = 1. The bounds are the
    // last column and row.
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 1);
    EXPECT_EQ(image.refX, 2);
    EXPECT_EQ(image.boundRight, 4);
    EXPECT_EQ(image.boundBottom, 2);
    EXPECT_FALSE(image.hasTransparency);
    EXPECT_EQ(image.runTable, nullptr);
    for (auto* mask : image.masks) EXPECT_EQ(mask, nullptr);
    EXPECT_EQ(Image().width(), 16);
    // Masks left for their first use are not built for the new pixels either.
    image.buildMasksOnFirstUse();
    image.resize(4, 4);
    EXPECT_FALSE(image.readyMasks());
    EXPECT_EQ(image.masks[0], nullptr);
}

// An image with no pixels still has the size it was given, as display objects read it.
TEST(Image, ZeroSidedImagesKeepTheSizeGiven) {
    struct Case {
        int32_t width, height;
        int32_t extentWidth, extentHeight, hotX, hotY;
    };
    // A negative side counts as 0 and leaves the other alone: -4 by 6 gives an extent of 0 by 6
    // and a hot spot of 0, 3.
    const Case cases[] = {
        {0, 5, 0, 5, 0, 2},
        {3, 0, 3, 0, 1, 0},
        {0, 0, 0, 0, 0, 0},
        {-4, 6, 0, 6, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Image image(c.width, c.height);
        EXPECT_EQ(image.extentWidth, c.extentWidth);
        EXPECT_EQ(image.extentHeight, c.extentHeight);
        EXPECT_EQ(image.hotX, c.hotX);
        EXPECT_EQ(image.hotY, c.hotY);
        EXPECT_EQ(image.refX, c.hotX);
        EXPECT_EQ(image.refY, c.hotY);
        EXPECT_EQ(image.boundRight, c.extentWidth - 1);
        EXPECT_EQ(image.boundBottom, c.extentHeight - 1);
        EXPECT_EQ(image.grid.elementCount, 0);
        // Nothing to draw, to derive or to collide with.
        image.buildMasks();
        image.buildRunTable();
        Image target(4, 4);
        target.fill(Red);
        target.blit(image, 1, 1);
        EXPECT_EQ(cellsOf(target, Red).size(), 16u);
    }
}

TEST(Image, HorizontalSpansAreOrderedAndClamped) {
    struct Case {
        int32_t x0, y, x1;
        std::vector<std::pair<int, int>> set;
    };
    // Both ends belong to the span and may come in either order. Columns are clamped, not clipped:
    // -10 to -3 still sets column 0, and 20 to 30 sets column 9. A row outside the image draws
    // nothing.
    const Case cases[] = {
        {-10, 5, -3, {{0, 5}}},
        {3, 5, 1, {{1, 5}, {2, 5}, {3, 5}}},
        {8, 2, 20, {{8, 2}, {9, 2}}},
        {20, 2, 30, {{9, 2}}},
        {0, -1, 9, {}},
        {0, 6, 9, {}},
    };
    for (const Case& c : cases) {
        Image image(10, 6);
        image.drawHLine(c.x0, c.y, c.x1, Red);
        EXPECT_EQ(cellsOf(image, Red), c.set) << c.x0 << "," << c.y << "," << c.x1;
        EXPECT_FALSE(image.hasTransparency);
    }
    Image image(4, 6);
    // The ends are reversed and lie outside, so all 6 rows are filled. The column of a vertical
    // line is not clamped: column 4 of an image 4 wide draws nothing.
    image.drawVLine(2, 9, -4, Green);
    EXPECT_EQ(cellsOf(image, Green).size(), 6u);
    image.drawVLine(4, 0, 5, Blue);
    EXPECT_TRUE(cellsOf(image, Blue).empty());
}

TEST(Image, RectangleOutlineIsTheOuterRing) {
    Image image(186, 152);
    image.drawRect(0, 0, 186, 152, Red);
    const auto set = cellsOf(image, Red);
    // Two full rows of 186 and two sides of 150, since the corners already belong to the rows: 672
    // cells.
    EXPECT_EQ(set.size(), size_t(2 * 186 + 2 * 150));
    for (auto [x, y] : set) EXPECT_TRUE(x == 0 || y == 0 || x == 185 || y == 151) << x << "," << y;
}

TEST(Image, ClassifiesPixelsByAlpha) {
    Image image(4, 1);
    const uint32_t values[] = {0xFF123456, 0x00FFFFFF, 0x01000000, 0xFE000000};
    const PixelClass classes[] = {RunOpaque, RunClear, RunBlend, RunBlend};
    for (int32_t x = 0; x < 4; ++x) {
        *image.pixelAt(x, 0) = values[x];
        EXPECT_EQ(image.classifyPixel(x, 0), classes[x]);
    }
}

TEST(Image, RunTableCoversEachRowWithAlternatingClasses) {
    std::unique_ptr<Image> sprite(blobSprite(37, 23, 5));
    sprite->hasTransparency = false;
    sprite->buildRunTable();
    EXPECT_TRUE(sprite->hasTransparency);  // its top row starts clear
    // One pointer walks the whole table and is not reset for a new row, so a run that crossed a
    // row's end would make x overshoot the width.
    const PixelRun* run = sprite->runTable;
    const PixelRun* end = run + sprite->runCount;
    for (int32_t y = 0; y < sprite->height(); ++y) {
        int32_t x = 0;
        for (bool first = true; x < sprite->width(); ++run, first = false) {
            ASSERT_LT(run, end);
            // Two equal neighbours in a row would be one run split in two. A row's first run may
            // repeat the class that ended the row above.
            if (!first) {
                EXPECT_NE(run->pixelClass, (run - 1)->pixelClass);
            }
            for (uint32_t i = 0; i < run->length; ++i)
                EXPECT_EQ(sprite->classifyPixel(x + int32_t(i), y), run->pixelClass);
            x += int32_t(run->length);
        }
        EXPECT_EQ(x, sprite->width());
    }
    EXPECT_EQ(run, end);

    Image opaque(9, 3);
    opaque.fill(Red);
    opaque.buildRunTable();
    EXPECT_EQ(opaque.runCount, 3);
    EXPECT_FALSE(opaque.hasTransparency);
    Image clear(9, 2);
    clear.buildRunTable();
    ASSERT_EQ(clear.runCount, 2);
    EXPECT_EQ(clear.runTable[0].pixelClass, RunClear);
    EXPECT_EQ(clear.runTable[0].length, 9u);
}

TEST(Image, RunTableSetsButNeverClearsTheTransparencyFlag) {
    Image image(3, 2);
    image.fill(Red);
    *image.pixelAt(2, 1) = 0;  // transparent, but not at a row's start
    image.buildRunTable();
    // A row that starts opaque does not raise the flag, so this image would still be copied, its
    // clear pixel included.
    EXPECT_FALSE(image.hasTransparency);
    image.hasTransparency = true;
    image.buildRunTable();
    EXPECT_TRUE(image.hasTransparency);
}

TEST(Image, MasksHoldSolidPixelsShiftedByTheirIndex) {
    Image image(9, 2);
    // Solid starts above alpha 64: column 0 with 65 counts, column 1 with 64 does not.
    const uint32_t alphas[] = {65, 64, 255, 0, 255, 255, 0, 0, 200};
    for (int32_t x = 0; x < 9; ++x) {
        *image.pixelAt(x, 0) = alphas[x] << 24;
        *image.pixelAt(x, 1) = 0xFF000000;
    }
    image.buildMasks();
    // Row 0 solid columns: 0, 2, 4, 5, 8.
    const uint32_t row0 = 1u << 0 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 8;
    for (int32_t s = 0; s < Image::MaskCount; ++s) {
        const Grid<uint8_t>* mask = image.masks[s];
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->width, 2);
        EXPECT_EQ(mask->height, 2);
        // Bit b of byte k stands for pixel 8k + b + s. For s = 0, row0 is 0x135: byte 0 is 0x35,
        // and byte 1 is 1 for pixel 8. For s = 1, pixel 8 moves to bit 7 of byte 0.
        EXPECT_EQ(mask->row(0)[0], uint8_t(row0 >> s)) << s;
        EXPECT_EQ(mask->row(0)[1], uint8_t(row0 >> (8 + s))) << s;
        EXPECT_EQ(mask->row(1)[0], uint8_t(0x1FF >> s)) << s;
        EXPECT_EQ(mask->row(1)[1], uint8_t(0x1FF >> (8 + s))) << s;
    }
    // Mask 1: byte 0 holds pixels 1 to 8, byte 1 pixel 9, which does not exist.
    EXPECT_EQ(image.masks[1]->row(0)[0], 0b10011010);
    EXPECT_EQ(image.masks[1]->row(0)[1], 0);
}

TEST(Image, BlitClipsAtEveryEdge) {
    Image source(10, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 10; ++x) *source.pixelAt(x, y) = 0xFF000000u | uint32_t(y << 8 | x);
    struct Case {
        int32_t x, y;
        bool visible;
    };
    // The source is 10 by 4 and the target 20 by 8. At -9, -3 a single pixel shows, column 9 of
    // row 3. At x -10 or 20 and at y -4 or 8 the source only touches the edge, and blit returns
    // false.
    const Case cases[] = {{-5, 0, true}, {3, -2, true},   {15, 7, true},   {-9, -3, true},
                          {0, 0, true},  {0, -4, false},  {-10, 0, false}, {20, 0, false},
                          {0, 8, false}, {-11, 0, false}, {0, -5, false}};
    for (const Case& c : cases) {
        Image dst(20, 8), expected(20, 8);
        referenceBlit(expected, source, c.x, c.y);
        EXPECT_EQ(dst.blit(source, c.x, c.y), c.visible) << c.x << "," << c.y;
        EXPECT_EQ(pixels(dst), pixels(expected)) << c.x << "," << c.y;
    }
    Image dst(20, 8);
    dst.blit(source, -5, 0);
    EXPECT_EQ(*dst.pixelAt(0, 0), 0xFF000005u);  // column 5 lands in column 0
    EXPECT_EQ(*dst.pixelAt(4, 3), 0xFF000309u);
    EXPECT_EQ(*dst.pixelAt(5, 0), 0u);
}

TEST(Image, PlainCopyKeepsAlphaAndColourOfPaintedImages) {
    // Painted boxes keep hasTransparency false and are copied whatever their alpha.
    Image box(3, 2);
    box.fill(0x00FFFFFF);
    Image dst(4, 4);
    dst.fill(Red);
    dst.blit(box, 1, 1);
    EXPECT_EQ(*dst.pixelAt(1, 1), 0x00FFFFFFu);
    EXPECT_EQ(*dst.pixelAt(3, 2), 0x00FFFFFFu);
    EXPECT_EQ(*dst.pixelAt(0, 0), Red);
    // A new image is all zero with the flag unset. Blending it would leave Red in place; the copy
    // puts zeros there.
    Image fresh(2, 2);
    dst.blit(fresh, 0, 0);
    EXPECT_EQ(*dst.pixelAt(0, 0), 0u);  // transparent black is copied too
}

// All three paths, at every level of the pixel kernels, against the reference, on
// sprite sizes that exercise vector bodies and tails; the run path at the bottom edge
// gives what the per-pixel path gives.
TEST(Image, EveryPathMatchesThePerPixelReference) {
    const blitkernels::Level saved = blitkernels::level();
    struct Place {
        int32_t x, y;
    };
    // The target is 50 by 40 and the sprites are 17 high. From the second place on, the widest
    // sprite crosses an edge: y 30 shows 10 of 17 rows, and 45, 35 leaves a corner of 5 by 5.
    const Place places[] = {{3, 2}, {3, 30}, {-4, 5}, {40, 5}, {2, -6}, {-3, -3}, {45, 35}};
    for (blitkernels::Level level :
         {blitkernels::Level::Scalar, blitkernels::Level::Sse2, blitkernels::Level::Avx2}) {
        if (!blitkernels::setLevel(level)) continue;
        for (int32_t w : {1, 3, 8, 13, 37}) {
            std::unique_ptr<Image> sprite(blobSprite(w, 17, uint32_t(w)));
            for (int withRuns = 0; withRuns < 2; ++withRuns) {
                // The table stays on the sprite once built, so the pass without it has to come
                // first.
                if (withRuns) sprite->buildRunTable();
                for (bool transparent : {true, false}) {
                    // Set after buildRunTable, which may raise the flag on its own.
                    sprite->hasTransparency = transparent;
                    for (const Place& p : places) {
                        std::unique_ptr<Image> dst(background(50, 40)), expected(background(50, 40));
                        referenceBlit(*expected, *sprite, p.x, p.y);
                        dst->blit(*sprite, p.x, p.y);
                        ASSERT_EQ(pixels(*dst), pixels(*expected))
                            << "level " << int(level) << " width " << w << " runs " << withRuns
                            << " transparent " << transparent << " at " << p.x << "," << p.y;
                    }
                }
            }
        }
    }
    blitkernels::setLevel(saved);
}

TEST(Image, RunPathSkipsClearRunsWithoutReadingThem) {
    // Changing clear pixels after the run table is built changes nothing: the run path
    // goes by the table, and the destination keeps its pixels there. The row is long
    // enough for whole vectors and a ragged end at every level.
    const blitkernels::Level saved = blitkernels::level();
    for (blitkernels::Level level :
         {blitkernels::Level::Scalar, blitkernels::Level::Sse2, blitkernels::Level::Avx2}) {
        if (!blitkernels::setLevel(level)) continue;
        Image sprite(21, 2);
        // Row 1 alternates one clear pixel with two red ones; row 0 is clear but for column 3.
        // Both rows start clear, so buildRunTable raises hasTransparency and the blit is not a
        // plain copy.
        for (int32_t x = 0; x < 21; ++x) *sprite.pixelAt(x, 1) = x % 3 == 0 ? 0 : Red;
        *sprite.pixelAt(3, 0) = Blue;
        sprite.buildRunTable();
        for (int32_t i = 0; i < sprite.grid.elementCount; ++i)
            if (sprite.grid.elements[i] == 0)
                sprite.grid.elements[i] = Green;  // opaque now, but the table says clear
        Image dst(21, 2);
        dst.fill(0xFF101010);
        dst.blit(sprite, 0, 0);
        // A path that read the pixels instead of the table would leave Green where the background
        // is expected.
        for (int32_t x = 0; x < 21; ++x) {
            EXPECT_EQ(*dst.pixelAt(x, 0), x == 3 ? Blue : 0xFF101010u) << int(level) << " " << x;
            EXPECT_EQ(*dst.pixelAt(x, 1), x % 3 == 0 ? 0xFF101010u : Red) << int(level) << " " << x;
        }
    }
    blitkernels::setLevel(saved);
}

TEST(Image, BlitOfAnEmptyImageDrawsNothing) {
    Image empty(0, 0), dst(3, 3);
    dst.fill(Red);
    EXPECT_FALSE(dst.blit(empty, 1, 1));
    EXPECT_EQ(cellsOf(dst, Red).size(), 9u);
}
