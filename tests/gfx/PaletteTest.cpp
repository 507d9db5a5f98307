/*
 * Checks how Palette fills its 256 entries, by ramp or from a file, and how it hands them to the
 * frame image. Files are served from memory by TestResources, which must exist before load is
 * called.
 */
#include <gtest/gtest.h>
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "gfx/Palette.h"
#include "tests/gfx/Fixtures.h"

TEST(Palette, DefaultRampRunsFromWhiteTowardsBlack) {
    const Palette palette;
    // An entry is 255 plus the truncated step: entry 118 is 255 + trunc(-127.5) = 128, or 0x80.
    // The ramp reaches 0 at 236 and stays there.
    const std::pair<int, uint32_t> expected[] = {{0, 0xFFFFFFFF},   {1, 0xFFFEFEFE},   {2, 0xFFFDFDFD},
                                                 {118, 0xFF808080}, {235, 0xFF020202}, {236, 0xFF000000},
                                                 {255, 0xFF000000}};
    for (auto [index, value] : expected) EXPECT_EQ(palette.entries[index], value) << index;
}

TEST(Palette, RampTakesTheMagnitudeOfItsCountAndTruncatesSteps) {
    Palette palette;
    // Four entries from 10 on, each a quarter of the way further. The end colour is not reached:
    // entry 13 is three steps in, 0 + 7, 100 - 75 and 255 + trunc(-0.75).
    palette.setRamp(10, -4, 0, 100, 255, 10, 0, 254);
    EXPECT_EQ(palette.entries[10], 0xFF0064FFu);
    EXPECT_EQ(palette.entries[11], 0xFF024BFFu);  // 0 + trunc(2.5), 100 + trunc(-25), 255 + trunc(-0.25)
    EXPECT_EQ(palette.entries[13], 0xFF0719FFu);
    EXPECT_EQ(palette.entries[14], 0xFFF0F0F0u);  // untouched default: 255 + trunc(14 * -255 / 236.0)
}

TEST(Palette, LoadsAllEntriesFromOffset24) {
    TestResources resources;
    resources.named["palette.pal"] = fixture("palette.pal");
    Palette palette;
    palette.load("palette.pal");
    EXPECT_EQ(palette.entries[0], 0xFFFFFFFFu);
    EXPECT_EQ(palette.entries[1], 0xFFFFFFF7u);
    EXPECT_EQ(palette.entries[251], 0xFF000000u);
    // The file declares 252 entries: the rest come from the chunk that follows.
    EXPECT_EQ(palette.entries[252], 0xFF6F6666u);  // "offs"
    EXPECT_EQ(palette.entries[253], 0xFF100000u);  // its size, 16
    EXPECT_EQ(palette.entries[255], 0xFF050607u);
}

TEST(Palette, ShortOrForeignFilesStillFillEveryEntry) {
    TestResources resources;
    // A 24 byte header and room for two entries of four bytes. Red, green and blue are read in
    // that order, and the fourth byte, 0x11 here, does not become the alpha.
    std::vector<uint8_t> foreign(24 + 8, 0x11);
    foreign[24] = 1;
    foreign[25] = 2;
    foreign[26] = 3;
    resources.named["foreign.pal"] = foreign;
    Palette palette;
    palette.load("foreign.pal");
    EXPECT_EQ(palette.entries[0], 0xFF010203u);
    EXPECT_EQ(palette.entries[1], 0xFF111111u);
    EXPECT_EQ(palette.entries[2], 0xFF000000u);  // beyond the end: opaque black
    EXPECT_EQ(palette.entries[255], 0xFF000000u);
}

TEST(Palette, MissingFileLeavesTheEntries) {
    // The empty folder makes sure that no file of this name lies in the current directory.
    ScratchDirectory folder;
    Palette palette;
    palette.entries[5] = 0x12345678;
    palette.load("nowhere.pal");
    EXPECT_EQ(palette.entries[5], 0x12345678u);
    EXPECT_EQ(palette.entries[0], 0xFFFFFFFFu);
}

TEST(Palette, ApplyingCopiesIntoTheFrameImageAndCountsEveryChange) {
    FrameImage frame;
    EXPECT_EQ(frame.paletteChangeCount(), 0);
    EXPECT_EQ(frame.paletteEntry(0), 0u);
    // The frame image is a global pointer. It must be put back before the local frame goes out of
    // scope.
    FrameImage* saved = frameImage();
    setFrameImage(&frame);
    Palette palette;
    palette.entries[0] = 0xFF010203;
    palette.applyToFrame();
    palette.applyToFrame();
    setFrameImage(saved);
    EXPECT_EQ(frame.paletteChangeCount(), 2);
    // Index 256 wraps round to entry 0.
    EXPECT_EQ(frame.paletteEntry(256), 0xFF010203u);
    EXPECT_EQ(frame.paletteEntry(1), 0xFFFEFEFEu);
    EXPECT_EQ(frame.width(), 16);
}
