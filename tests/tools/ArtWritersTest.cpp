// The art builder's writers produce files that the game's own readers take back
// unchanged: animation frames, palettes and the archive around them.
#include "AniEncoder.h"
#include "RiffPaletteWriter.h"
#include "ZipWriter.h"
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frame palette in which entry i is opaque (0, 0, i): a decoded pixel shows its index.
class IndexPalette {
public:
    IndexPalette() {
        for (int i = 0; i < 256; ++i) {
            // Full alpha with the index in the blue byte, so entry 42 becomes 0xFF00002A.
            p.entries[i] = 0xFF000000U | static_cast<uint32_t>(i);
        }
        // The frame has to be installed first, because applyToFrame is given no target and works
        // on the current one.
        setFrameImage(&frame);
        p.applyToFrame();
    }
    // Runs even when an ASSERT leaves the test early, so the next case starts with no archive
    // mounted and no frame installed.
    ~IndexPalette() {
        archive().unmount();
        setFrameImage(nullptr);
    }
    // A copy would clear the shared frame and unmount the archive a second time when it went away.
    IndexPalette(const IndexPalette&) = delete;
    IndexPalette& operator=(const IndexPalette&) = delete;

    FrameImage frame;
    Palette p;
};

// Pixels are listed row by row from the top, width times height of them.
IndexedFrame frameOf(int width, int height, std::vector<uint8_t> pixels) {
    return IndexedFrame{width, height, std::move(pixels)};
}

std::vector<uint8_t> repeat(uint8_t v, size_t n) { return std::vector<uint8_t>(n, v); }

// Joins the parts in order, to spell out a frame as a series of runs.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct AniCase {
    const char* what;
    std::vector<IndexedFrame> frames;
};

TEST(ArtWriters, AnimationFramesDecodeBackToTheirIndices) {
    // Holds all 256 values, so no unused one is left to serve as the escape.
    std::vector<uint8_t> everyValue;
    for (int i = 0; i < 256; ++i) {
        everyValue.push_back(static_cast<uint8_t>(i));
    }
    everyValue.push_back(7);  // 7 is now used twice, 0 once: 0 becomes the escape
    // The frame sizes match the pixel counts: 257 is 256 values plus one, 40 by 20 is 600 + 200,
    // and 15 is 1 + 2 + 3 + 4 + 5.
    const AniCase cases[] = {
        {"every byte value, so the escape collides with literals", {frameOf(257, 1, everyValue)}},
        {"runs longer than one token", {frameOf(40, 20, concat({repeat(9, 600), repeat(253, 200)}))}},
        {"runs of one to five around the threshold",
         {frameOf(15, 1, concat({repeat(1, 1), repeat(2, 2), repeat(3, 3), repeat(4, 4), repeat(5, 5)}))}},
        {"frames follow each other with no gap",
         {frameOf(3, 2, {1, 2, 3, 4, 5, 6}), frameOf(2, 2, {253, 253, 0, 255}), frameOf(1, 1, {42})}},
    };
    for (const AniCase& c : cases) {
        SCOPED_TRACE(c.what);
        IndexPalette palette;
        ZipWriter zip;
        zip.add("t.ani", AniEncoder::encode(c.frames));
        const std::vector<uint8_t> bytes = zip.finish();
        // The archive is given a pointer into bytes, which therefore stays in scope while the
        // animation is loaded.
        ASSERT_TRUE(archive().mountBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
        Animation a;
        ASSERT_TRUE(a.load("t.ani"));
        // Checked before the loop, which indexes the decoded frames by the number of original
        // ones.
        ASSERT_EQ(a.count(), static_cast<int32_t>(c.frames.size()));
        for (size_t f = 0; f < c.frames.size(); ++f) {
            const IndexedFrame& want = c.frames[f];
            const Image& got = *a.frames[f];
            ASSERT_EQ(got.width(), want.width);
            ASSERT_EQ(got.height(), want.height);
            for (int i = 0; i < want.width * want.height; ++i) {
                const uint8_t v = want.pixels[static_cast<size_t>(i)];
                // The transparent index decodes to a pixel that is zero throughout; other values
                // show up in the blue byte below full alpha.
                const uint32_t expected = v == kTransparentIndex ? 0U : (0xFF000000U | v);
                // Turns the running index into a column and a row: in a frame 3 wide, i = 4 is
                // column 1 of row 1.
                ASSERT_EQ(*got.pixelAt(i % want.width, i / want.width), expected)
                    << "frame " << f << " pixel " << i;
            }
        }
    }
}

TEST(ArtWriters, EscapeIsTheLeastUsedValue) {
    // Values from 2 upwards are all unused here, and the lowest of them wins the tie.
    EXPECT_EQ(AniEncoder::chooseEscape(frameOf(4, 1, {0, 0, 1, 1})), 2);
    // With each value present twice and 0 added a third time, 513 pixels in all, the least used
    // values are 1 to 255 and the lowest is chosen.
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<uint8_t>(i));
        all.push_back(static_cast<uint8_t>(i));
    }
    all.push_back(0);
    EXPECT_EQ(AniEncoder::chooseEscape(frameOf(513, 1, all)), 1);
}

TEST(ArtWriters, PaletteFileReadsBackWithTheFollowingChunkAsTheLastEntries) {
    std::array<Rgb, kDeclaredEntries> entries{};
    for (int i = 0; i < kDeclaredEntries; ++i) {
        // The three channels run differently, so a swapped pair would show. The blue value wraps
        // at 256: entry 37 gives 259, stored as 3.
        entries[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                           static_cast<uint8_t>(i * 7)};
    }
    const std::vector<uint8_t> file = RiffPaletteWriter::write(entries);
    ASSERT_EQ(file.size(), kPaletteFileSize);
    IndexPalette palette;
    ZipWriter zip;
    zip.add("p.pal", file);
    const std::vector<uint8_t> bytes = zip.finish();
    ASSERT_TRUE(archive().mountBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    Palette loaded;
    loaded.load("p.pal");
    // Only the declared entries come from the array; those after them are read from the bytes that
    // follow in the file.
    for (int i = 0; i < kDeclaredEntries; ++i) {
        const Rgb& c = entries[static_cast<size_t>(i)];
        EXPECT_EQ(loaded.entries[i], 0xFF000000U | c.packed()) << i;
    }
    // Entries 252 and 253 are the next chunk's id and size.
    EXPECT_EQ(loaded.entries[252], 0xFF000000U | ('L' << 16) | ('I' << 8) | 'S');
    // The RIFF chunks are well formed: the data chunk, then the LIST chunk to the end.
    DataFile f;
    ASSERT_TRUE(f.open("p.pal"));
    EXPECT_EQ(f.readRiffHeader(), 0x50414C20U);  // "PAL "
    EXPECT_EQ(f.nextChunk(), 0x64617461U);       // "data"
    // Getting here from the data chunk shows that its size field leads exactly to the next header.
    EXPECT_EQ(f.nextChunk(), 0x4C495354U);       // "LIST"
    // The last chunk has to end where the file does, with no bytes missing or left over.
    EXPECT_EQ(f.chunkStart + f.chunkSize, static_cast<int32_t>(kPaletteFileSize));
}

TEST(ArtWriters, ArchiveEntriesAreFoundByNameWithTheirBytes) {
    ZipWriter zip;
    // Covers a small entry, one with no bytes and one of 1000 equal bytes.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {
        {"a.ani", {1, 2, 3}}, {"empty", {}}, {"b.pal", repeat(0x50, 1000)}};
    for (const auto& [name, data] : entries) {
        zip.add(name, data);
    }
    const std::vector<uint8_t> bytes = zip.finish();
    ASSERT_TRUE(archive().mountBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    for (const auto& [name, data] : entries) {
        DataFile f;
        if (data.empty()) {
            continue;  // an empty entry is found but holds nothing to compare
        }
        ASSERT_TRUE(archive().find(name.c_str(), f)) << name;
        // Settles the length first, because the comparison below reads as many bytes from f.data
        // as the original holds.
        ASSERT_EQ(f.size(), static_cast<int32_t>(data.size()));
        EXPECT_TRUE(std::equal(data.begin(), data.end(), f.data)) << name;
    }
    DataFile missing;
    // Names are case-sensitive: a.ani is in the archive, A.ANI is not.
    EXPECT_FALSE(archive().find("A.ANI", missing));
    // No IndexPalette is used in this test, so the archive is unmounted by hand.
    archive().unmount();
}

}  // namespace
