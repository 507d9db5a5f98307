/*
 * Checks how animation bytes become indexed frames and then 32-bit images, and how frames are
 * loaded by name, masked, selected and drawn. The bytes come from fixtures or from AniWriter; they
 * are either read straight through a DataFile or written to a ScratchDirectory or resource table
 * and loaded by name. Colours come from the palette of the process-wide frame image, so tests that
 * check colours put a TestFrame in place before decoding. The mounted archive is process-wide too,
 * and tests that mount it unmount it before their first assertion.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/IndexedImage.h"
#include "gfx/Palette.h"
#include "tests/gfx/Fixtures.h"

namespace {

constexpr uint8_t Clear = IndexedImage::TransparentIndex;

// Registers a frame image whose palette maps index i to 0xFF0000ii (entry 7 carries
// alpha 0x80, to show that entries are taken whole) for one test.
class TestFrame {
public:
    TestFrame() : saved(frameImage()) {
        Palette palette;
        // The low byte of a decoded pixel names the index it came from: index 10 gives 0xFF00000A.
        for (uint32_t i = 0; i < 256; ++i) palette.entries[i] = 0xFF000000u | i;
        palette.entries[7] = 0x80000007u;
        frame.resize(8, 8);
        frame.setPalette(palette);
        setFrameImage(&frame);
    }
    // Runs before the member frame is destroyed, so the process-wide pointer does not outlive the
    // image it points to.
    ~TestFrame() { setFrameImage(saved); }
    FrameImage frame;
    FrameImage* saved;
};

// Copies the elements out in row order, so that a whole image can be compared with one list.
std::vector<uint32_t> pixels(const Image& image) {
    return {image.grid.elements, image.grid.elements + image.grid.elementCount};
}

// The form a frame takes when it could not be decoded: 16 x 16, with all 256 pixels 0.
bool isBlank16(const Image& image) {
    return image.width() == 16 && image.height() == 16 && pixels(image) == std::vector<uint32_t>(256, 0);
}

// Reads the bytes of an animation file, with the cursor after its frame count.
void atFirstFrame(DataFile& file, const std::vector<uint8_t>& bytes) {
    // The file reads these bytes in place, so the vector must outlive it.
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    // Skips the two count bytes, which leaves position at 2, the start of the first frame's
    // header.
    file.readU16BE();
}

}  // namespace

TEST(Animation, FixtureButtonDecodesTwoFramesAndEndsAtItsLastByte) {
    const std::vector<uint8_t> bytes = fixture("ok.ani");
    DataFile file;
    file.useBytes(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(file.readU16BE(), 2);
    for (uint8_t escape : {uint8_t(21), uint8_t(1)}) {
        // A frame header takes 12 bytes: seven letters and a NUL, then width and height with two
        // bytes each. The escape byte follows at offset 12.
        EXPECT_EQ(file.data[file.position + 12], escape);
        IndexedImage frame;
        ASSERT_TRUE(frame.decode(file));
        EXPECT_EQ(frame.width(), 31);
        EXPECT_EQ(frame.height(), 31);
        // The hot spot is half the width, rounded down: 31 / 2 = 15.
        EXPECT_EQ(frame.hotX, 15);
        EXPECT_TRUE(frame.hasTransparency);
        EXPECT_EQ(*frame.pixelAt(0, 0), Clear);
        EXPECT_EQ(*frame.pixelAt(15, 15), escape == 21 ? 40 : 41);
        EXPECT_EQ(*frame.pixelAt(15, 1), escape);  // the ring: pixels equal to the escape byte
    }
    EXPECT_EQ(file.position, file.size());
    // Using up the last byte does not raise atEnd; only a read that wants more does.
    EXPECT_FALSE(file.atEnd);
}

TEST(Animation, LoadsFromTheArchiveThroughTheFramePalette) {
    TestFrame frame;
    std::vector<uint8_t> zip = fixture("game.zip");
    archive().mountBytes(zip.data(), int32_t(zip.size()));
    Animation coin;
    const bool loaded = coin.load("coin.ani");
    // Unmounting comes before the first ASSERT, because a failed ASSERT leaves the function and
    // the archive would stay mounted for later tests.
    archive().unmount();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(coin.count(), 3);
    // Loading leaves the last frame selected, here index 2 of 3.
    EXPECT_EQ(coin.currentIndex, 2);
    EXPECT_EQ(coin.current, coin.frames[2]);
    for (int32_t i = 0; i < 3; ++i) {
        const Image& image = *coin.frames[i];
        EXPECT_EQ(image.width(), 12);
        // The test palette holds 0xFF0000FD at 253, so the 0 shows that the transparent index does
        // not take its palette entry.
        EXPECT_EQ(*image.pixelAt(0, 0), 0u);  // index 253
        // In frame 0 the index is 10 + 0 + 11 % 3 = 12, so the pixel is 0xFF00000C; each later
        // frame is one higher.
        EXPECT_EQ(*image.pixelAt(6, 5), 0xFF000000u | uint32_t(10 + i + (6 + 5) % 3));
        EXPECT_TRUE(image.hasTransparency);
        EXPECT_NE(image.runTable, nullptr);
        // The masks wait for the first collision test that needs them.
        EXPECT_EQ(image.masks[7], nullptr);
        EXPECT_TRUE(coin.frames[i]->readyMasks());
        EXPECT_NE(image.masks[7], nullptr);
    }
}

TEST(Animation, PaletteEntriesAreTakenWholeAndNoPaletteMeansTransparentBlack) {
    // No pixel equals the escape byte 0 and none repeats, so the three are stored as literals.
    const std::vector<uint8_t> bytes = AniWriter(1).frame(3, 1, {7, 8, Clear}, 0).data;
    {
        TestFrame frame;
        DataFile file;
        atFirstFrame(file, bytes);
        Image image;
        ASSERT_TRUE(image.loadFrame(file));
        EXPECT_EQ(pixels(image), (std::vector<uint32_t>{0x80000007u, 0xFF000008u, 0u}));
    }
    // Swapped in by hand, since TestFrame would supply a palette and this half needs a frame image
    // without one.
    FrameImage unpainted;
    FrameImage* saved = frameImage();
    setFrameImage(&unpainted);
    DataFile file;
    atFirstFrame(file, bytes);
    Image image;
    ASSERT_TRUE(image.loadFrame(file));
    setFrameImage(saved);
    EXPECT_EQ(pixels(image), std::vector<uint32_t>(3, 0u));
}

TEST(Animation, RunTokens) {
    struct Case {
        const char* what;
        uint16_t width, height;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> pixels;
        // Bytes of the stream that decoding must use up, counting the leading escape byte.
        int32_t consumed;
    };
    // The first stream byte sets the escape, 9 here. After that a 9 opens a token of value and
    // count, and other bytes are single pixels. So 9, 5, 4 is four pixels of 5, and 9, 9, 1 is one
    // pixel of 9. A count larger than the room left is cut: 200 fours after one literal fill only
    // the last three of four pixels.
    const Case cases[] = {
        {"literals", 3, 1, {9, 1, 2, 3}, {1, 2, 3}, 4},
        {"a run", 4, 1, {9, 9, 5, 4}, {5, 5, 5, 5}, 4},
        {"count 0 yields nothing", 2, 1, {9, 9, 5, 0, 1, 2}, {1, 2}, 6},
        {"escape pixel", 2, 1, {9, 9, 9, 1, 3}, {9, 3}, 5},
        {"run cut at the frame's end", 2, 2, {9, 1, 9, 4, 200}, {1, 4, 4, 4}, 5},
        {"empty frame takes only the escape byte", 0, 5, {9, 1, 2}, {}, 1},
        {"stops at the last pixel", 1, 1, {9, 6, 7, 8}, {6}, 2},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = AniWriter(1).rawFrame(c.width, c.height, c.stream).data;
        DataFile file;
        atFirstFrame(file, bytes);
        IndexedImage image;
        ASSERT_TRUE(image.decode(file)) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(image.grid.elements, image.grid.elements + image.grid.elementCount),
                  c.pixels)
            << c.what;
        // Two count bytes and the 12-byte header come before the stream; the plain run case ends
        // at 2 + 12 + 4 = 18. The next frame starts there, so unused bytes must not be taken.
        EXPECT_EQ(file.position, 2 + 12 + c.consumed) << c.what;
    }
}

TEST(Animation, FrameWhoseDataEndsEarlyIsTransparentBeyondIt) {
    // The streams end after a literal, inside a token that lacks its count, and right after an
    // escape byte. In each case the two literals survive and the broken token adds no pixels.
    for (const std::vector<uint8_t>& stream :
         {std::vector<uint8_t>{9, 1, 2}, std::vector<uint8_t>{9, 1, 2, 9, 4},
          std::vector<uint8_t>{9, 1, 2, 9}}) {
        const std::vector<uint8_t> bytes = AniWriter(1).rawFrame(3, 2, stream).data;
        DataFile file;
        atFirstFrame(file, bytes);
        IndexedImage image;
        ASSERT_TRUE(image.decode(file));
        EXPECT_EQ(std::vector<uint8_t>(image.grid.elements, image.grid.elements + 6),
                  (std::vector<uint8_t>{1, 2, Clear, Clear, Clear, Clear}));
        EXPECT_TRUE(image.hasTransparency);
        // The cursor stops at the size and does not run past it, even when a token was cut short.
        EXPECT_EQ(file.position, file.size());
    }
}

TEST(Animation, HugeFrameFromFewBytesIsRefused) {
    // The header asks for 65535 * 65535 = 4294836225 pixels, more than an int32_t holds, while the
    // stream has a single token worth 255.
    const std::vector<uint8_t> bytes = AniWriter(1).rawFrame(65535, 65535, {9, 9, 1, 255}).data;
    DataFile file;
    atFirstFrame(file, bytes);
    IndexedImage image;
    EXPECT_FALSE(image.decode(file));
    // A refused frame puts the cursor back to where its header starts and leaves the image without
    // a size.
    EXPECT_EQ(file.position, 2);
    EXPECT_EQ(image.width(), 0);
}

TEST(Animation, ADamagedFrameLeavesItAndAllLaterFramesBlank) {
    TestFrame frame;
    ScratchDirectory folder;
    AniWriter writer(3);
    // The second header reads "pxf/rlx" where the decoder wants "pxf/rle". Frames lie end to end
    // with no length field, so a bad one gives no way to find the next.
    writer.frame(2, 2, {1, 2, 3, 4}, 0).bytes({'p', 'x', 'f', '/', 'r', 'l', 'x', 0, 0, 1, 0, 1, 0, 5});
    writer.frame(2, 2, {1, 2, 3, 4}, 0);
    folder.write("damaged.ani", writer.data);
    Animation animation;
    // Damage inside a frame does not fail the load; the count from the file still decides how many
    // frames there are.
    ASSERT_TRUE(animation.load("damaged.ani"));
    ASSERT_EQ(animation.count(), 3);
    EXPECT_EQ(pixels(*animation.frames[0]),
              (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    EXPECT_TRUE(isBlank16(*animation.frames[1]));
    // This frame's bytes are intact, yet it stays blank because it follows the damaged one.
    EXPECT_TRUE(isBlank16(*animation.frames[2]));
}

// A frame of 3 x 0 pixels in a file is a frame of that size, not a 0 x 0 one.
TEST(Animation, AFrameWithoutPixelsKeepsItsSize) {
    TestFrame frame;
    ScratchDirectory folder;
    AniWriter writer(2);
    // With no pixels to fill, the escape byte is the whole stream, so the frame takes 13 bytes.
    writer.rawFrame(3, 0, {9});
    writer.frame(2, 2, {1, 2, 3, 4}, 0);
    folder.write("flat.ani", writer.data);
    Animation animation;
    ASSERT_TRUE(animation.load("flat.ani"));
    ASSERT_EQ(animation.count(), 2);
    const Image& flat = *animation.frames[0];
    EXPECT_EQ(flat.extentWidth, 3);
    EXPECT_EQ(flat.extentHeight, 0);
    // Half of 3 rounded down, the same rule as for frames with pixels.
    EXPECT_EQ(flat.hotX, 1);
    EXPECT_EQ(flat.hotY, 0);
    EXPECT_EQ(flat.grid.elementCount, 0);
    // The frame after it decodes from the next byte on.
    EXPECT_EQ(pixels(*animation.frames[1]),
              (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
}

TEST(Animation, MissingFileKeepsTheOldFrames) {
    ScratchDirectory folder;
    Animation animation;
    animation.appendBlank(2, 2);
    // A failed open must leave the existing frames alone, so the blank one appended above is still
    // there.
    EXPECT_FALSE(animation.load("nowhere.ani"));
    EXPECT_EQ(animation.count(), 1);
}

// The mask is found beside the animation under the same name with "_a" before ".ani". Its pixel
// values become the alpha of the matching frame.
TEST(Animation, MaskFileGivesAlphaToItsFramesOnly) {
    TestFrame frame;
    ScratchDirectory folder;
    folder.write("coin.ani", fixture("coin.ani"));
    folder.write("coin_a.ani", fixture("coin_a.ani"));
    Animation coin;
    ASSERT_TRUE(coin.load("coin.ani"));
    ASSERT_EQ(coin.count(), 3);
    // Frame 0: colour from the palette (0 where index 253), alpha from the mask.
    EXPECT_EQ(*coin.frames[0]->pixelAt(0, 0), 0x80000000u);
    // Both pixels have index 11, since 10 % 3 and 7 % 3 are 1; only the mask makes their alphas
    // differ, 0xFF here and 0x80 at (2, 5).
    EXPECT_EQ(*coin.frames[0]->pixelAt(5, 5), 0xFF000000u | uint32_t(10 + (5 + 5) % 3));
    EXPECT_EQ(*coin.frames[0]->pixelAt(2, 5), 0x80000000u | uint32_t(10 + (2 + 5) % 3));
    // The same corner in frame 1 keeps plain 0, with no alpha from the mask.
    EXPECT_EQ(*coin.frames[1]->pixelAt(0, 0), 0u);

    // The name also works with anything after ".ani" (dropped from the mask's name).
    folder.write("coin.ani.old", fixture("coin.ani"));
    ASSERT_TRUE(coin.load("coin.ani.old"));
    EXPECT_EQ(*coin.frames[0]->pixelAt(0, 0), 0x80000000u);
}

TEST(Animation, NoMaskForResourcesOrWhileTheArchiveIsMounted) {
    TestFrame frame;
    ScratchDirectory folder;
    // The mask lies in the folder throughout, so a corner of 0x80000000 instead of 0 would show
    // that it had been applied.
    folder.write("coin_a.ani", fixture("coin_a.ani"));
    {
        TestResources resources;
        resources.named["coin.ani"] = fixture("coin.ani");
        Animation coin;
        ASSERT_TRUE(coin.load("coin.ani"));
        EXPECT_EQ(*coin.frames[0]->pixelAt(0, 0), 0u);
    }
    std::vector<uint8_t> zip = fixture("game.zip");
    archive().mountBytes(zip.data(), int32_t(zip.size()));
    Animation coin;
    const bool loaded = coin.load("coin.ani");
    archive().unmount();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*coin.frames[0]->pixelAt(0, 0), 0u);
}

TEST(Animation, MaskOfAnotherSizeAppliesWherebothFramesHaveThePixel) {
    TestFrame frame;
    ScratchDirectory folder;
    folder.write("odd.ani", AniWriter(1).frame(3, 2, {1, 2, 3, 4, 5, 6}, 0).data);
    folder.write("odd_a.ani", AniWriter(1).frame(2, 3, {10, 11, 12, 13, 14, 15}, 0).data);
    Animation odd;
    ASSERT_TRUE(odd.load("odd.ani"));
    // The mask's rows are 10, 11 then 12, 13 then 14, 15. Its first two rows cover columns 0 and
    // 1, so index 4 at (0, 1) gets alpha 12, or 0x0C. Column 2 has no mask pixel and keeps 0xFF,
    // and the mask's third row is unused.
    EXPECT_EQ(pixels(*odd.frames[0]), (std::vector<uint32_t>{0x0A000001, 0x0B000002, 0xFF000003, 0x0C000004,
                                                             0x0D000005, 0xFF000006}));
}

TEST(Animation, SelectionWrapsAt65536AndFrameAtKeepsTheCurrentFrame) {
    Animation animation;
    animation.select(1);  // no frames: nothing happens
    EXPECT_EQ(animation.current, nullptr);
    Image* first = animation.appendBlank(2, 2);
    Image* second = animation.appendBlank(3, 3);
    // Appending also selects the new frame.
    EXPECT_EQ(animation.current, second);
    EXPECT_EQ(first->runTable, nullptr);
    EXPECT_EQ(first->masks[0], nullptr);
    EXPECT_FALSE(first->hasTransparency);
    struct Case {
        int32_t index, chosen;
    };
    // The index is taken modulo 65536 first, and a result beyond the last frame selects frame 0.
    // So 65537 becomes 1, while -1 becomes 65535 and then 0.
    for (const Case c : {Case{65537, 1}, Case{-1, 0}, Case{2, 0}, Case{1, 1}, Case{0, 0}, Case{65536, 0}}) {
        animation.select(c.index);
        EXPECT_EQ(animation.currentIndex, c.chosen) << c.index;
        EXPECT_EQ(animation.current, animation.frames[c.chosen]) << c.index;
    }
    animation.select(0);
    EXPECT_EQ(animation.frameAt(1), second);
    EXPECT_EQ(animation.current, first);
    // frameAt moves currentIndex to the frame it returns but leaves current as it was, so the two
    // can disagree until the next select.
    EXPECT_EQ(animation.currentIndex, 1);
    animation.clear();
    EXPECT_EQ(animation.count(), 0);
    EXPECT_EQ(animation.current, nullptr);
    EXPECT_EQ(animation.frameAt(0), nullptr);
}

TEST(Animation, DrawPutsTheSelectedFrameIntoTheFrameImage) {
    TestFrame frame;
    // A colour that neither frame uses, so an unwanted draw would show.
    frame.frame.fill(0xFF222222);
    Animation animation;
    animation.draw(0, 0);  // empty: nothing
    EXPECT_EQ(*frame.frame.pixelAt(0, 0), 0xFF222222u);
    animation.appendBlank(1, 1)->fill(0xFF0000AA);
    animation.appendBlank(1, 1)->fill(0xFF0000BB);
    // The arguments are x, y and frame index. Frame 0 is drawn although the frame appended last is
    // the selected one.
    animation.drawFrame(2, 3, 0);
    EXPECT_EQ(*frame.frame.pixelAt(2, 3), 0xFF0000AAu);
    animation.select(1);
    animation.draw(7, 7);
    EXPECT_EQ(*frame.frame.pixelAt(7, 7), 0xFF0000BBu);
}
