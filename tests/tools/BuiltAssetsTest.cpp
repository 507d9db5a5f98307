// The game's own loaders read the built data archive, taken from the embedded resource
// table, back into the pictures, palettes and font the game expects.
#include "assets/EmbeddedResources.h"
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Walks the table from the start and returns a pointer to the first entry with this number, or
// null when there is none.
const EmbeddedResource* findResource(int id) {
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].id == id) {
            return &table[i];
        }
    }
    return nullptr;
}

class BuiltAssets : public ::testing::Test {
protected:
    // Animations take their colours from the palette applied when they load, so the game palette
    // is in force before a test body runs. A failed ASSERT here makes GoogleTest skip the body,
    // but TearDown still runs.
    void SetUp() override {
        setFrameImage(&frame);
        const EmbeddedResource* zip = findResource(Archive::GameArchiveId);
        ASSERT_NE(zip, nullptr);
        ASSERT_TRUE(archive().mountBytes(zip->data, zip->size));
        gamePalette.load("palette.pal");
        gamePalette.applyToFrame();
    }
    void TearDown() override {
        // The archive is a shared object that outlives the fixture, so it is unmounted here for
        // the next SetUp to mount it anew.
        archive().unmount();
        // The frame is a member and dies after TearDown; clearing the pointer first keeps it from
        // dangling.
        setFrameImage(nullptr);
    }

    FrameImage frame;
    Palette gamePalette;
};

// One size stands for all frames of an animation.
struct Expected {
    const char* name;
    int32_t frames;
    int32_t width;
    int32_t height;
};

TEST_F(BuiltAssets, EveryAnimationHasItsFrameCountAndSize) {
    const Expected cases[] = {
        {"kelvlogo.ani", 1, 177, 142}, {"monster.ani", 1, 195, 139}, {"ok.ani", 2, 31, 31},
        {"mynt.ani", 25, 120, 110},    {"yes.ani", 13, 120, 110},    {"no.ani", 13, 120, 110},
        {"stdfont.ani", 1, 752, 14},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        Animation a;
        ASSERT_TRUE(a.load(e.name));
        // Fatal on purpose: the loop below indexes frames up to the expected count, which must
        // exist.
        ASSERT_EQ(a.count(), e.frames);
        for (int32_t i = 0; i < e.frames; ++i) {
            EXPECT_EQ(a.frames[i]->width(), e.width);
            EXPECT_EQ(a.frames[i]->height(), e.height);
        }
        // The whole file decodes: no frame ends early and nothing is left over.
        DataFile f;
        ASSERT_TRUE(f.open(e.name));
        // The frames follow a 16-bit big-endian number; reading it moves the position to the first
        // frame.
        f.readU16BE();
        // One image serves for every frame, as only the read position matters here.
        Image scratch;
        for (int32_t i = 0; i < e.frames; ++i) {
            ASSERT_TRUE(scratch.loadFrame(f));
        }
        EXPECT_EQ(f.remaining(), 0);
    }
}

TEST_F(BuiltAssets, GamePaletteHasTheFixedEntries) {
    EXPECT_EQ(gamePalette.entries[0], 0xFFFFFFFFU);
    EXPECT_EQ(gamePalette.entries[1], 0xFFFFFFF7U);
    EXPECT_EQ(gamePalette.entries[251], 0xFF000000U);
}

TEST_F(BuiltAssets, ButtonPaletteDiffersFromTheGamePaletteInMostEntries) {
    Palette button;
    button.load("ok2.pal");
    int32_t differing = 0;
    // Compares entries 0 to 251. Entry 0 is white in both palettes, so at most 251 can differ, and
    // 240 must.
    for (int i = 0; i < 252; ++i) {
        differing += button.entries[i] != gamePalette.entries[i] ? 1 : 0;
    }
    EXPECT_GE(differing, 240);
    EXPECT_EQ(button.entries[0], 0xFFFFFFFFU);
}

// Pixels are opaque palette colours or fully transparent; nothing in between.
TEST_F(BuiltAssets, PixelsAreOpaqueOrFullyTransparent) {
    for (const char* name : {"kelvlogo.ani", "monster.ani", "mynt.ani", "yes.ani", "no.ani", "stdfont.ani"}) {
        SCOPED_TRACE(name);
        Animation a;
        ASSERT_TRUE(a.load(name));
        for (int32_t i = 0; i < a.count(); ++i) {
            const Image& img = *a.frames[i];
            for (int32_t y = 0; y < img.height(); ++y) {
                for (int32_t x = 0; x < img.width(); ++x) {
                    // The top byte is the alpha. 0xFF123456 passes, since its top byte is 0xFF;
                    // 0x00123456 fails, because a transparent pixel must be zero in its colour
                    // bytes too.
                    const uint32_t p = *img.pixelAt(x, y);
                    ASSERT_TRUE(p == 0 || (p >> 24) == 0xFF) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(BuiltAssets, AnswerAnimationsStartOnTheCoinsStopFrame) {
    Animation coin, yes, no;
    ASSERT_TRUE(coin.load("mynt.ani"));
    ASSERT_TRUE(yes.load("yes.ani"));
    ASSERT_TRUE(no.load("no.ani"));
    // Compares 120 * 110 * 4 = 52800 bytes from the first pixel on, which relies on the rows lying
    // one after another without padding and on both images having that size.
    const auto same = [](const Image& a, const Image& b) {
        return std::memcmp(a.pixelAt(0, 0), b.pixelAt(0, 0), sizeof(uint32_t) * 120 * 110) == 0;
    };
    // The coin has frames 0 to 24: the yes animation takes over from the middle one, the no
    // animation from the last.
    EXPECT_TRUE(same(*coin.frames[12], *yes.frames[0]));
    EXPECT_TRUE(same(*coin.frames[24], *no.frames[0]));
    // Without these two checks the matches above would also pass if all the pictures were alike.
    EXPECT_FALSE(same(*coin.frames[12], *coin.frames[24]));
    EXPECT_FALSE(same(*yes.frames[12], *no.frames[12]));
}

TEST_F(BuiltAssets, FontStripIsBlackInkOnTransparency) {
    Animation font;
    ASSERT_TRUE(font.load("stdfont.ani"));
    const Image& strip = *font.frames[0];
    std::set<uint32_t> colours;
    // Glyph cells are 8 pixels wide, so x / 8 is the glyph number: columns 152 to 159 give 19.
    int32_t blankGlyphInk = 0;
    for (int32_t y = 0; y < strip.height(); ++y) {
        for (int32_t x = 0; x < strip.width(); ++x) {
            colours.insert(*strip.pixelAt(x, y));
            // Glyph 19 is the space.
            if (x / 8 == 19 && *strip.pixelAt(x, y) != 0) {
                ++blankGlyphInk;
            }
        }
    }
    // Comparing whole sets demands that both colours occur and that no third one does.
    EXPECT_EQ(colours, (std::set<uint32_t>{0, 0xFF000000U}));
    EXPECT_EQ(blankGlyphInk, 0);
    // Every other glyph has ink.
    for (int32_t g = 0; g < 94; ++g) {
        if (g == 19) {
            continue;
        }
        int32_t ink = 0;
        for (int32_t y = 0; y < 14; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                ink += *strip.pixelAt(8 * g + x, y) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 0) << "glyph " << g;
    }
}

TEST_F(BuiltAssets, ButtonTakesItsColoursFromTheButtonPalette) {
    // Loaded while the game palette from SetUp is still applied; the same file is loaded again
    // after the switch, so any difference comes from the palette.
    Animation viaGame;
    ASSERT_TRUE(viaGame.load("ok.ani"));
    Palette button;
    button.load("ok2.pal");
    button.applyToFrame();
    Animation viaButton;
    ASSERT_TRUE(viaButton.load("ok.ani"));
    ASSERT_EQ(viaButton.count(), 2);
    // The centre of the up button is a saturated blue through its own palette.
    const uint32_t centre = *viaButton.frames[0]->pixelAt(15, 20);
    // Pixels are laid out as 0xAARRGGBB: 0xFF2040C0 splits into r = 0x20, g = 0x40 and b = 0xC0.
    const uint32_t r = (centre >> 16) & 0xFF, g = (centre >> 8) & 0xFF, b = centre & 0xFF;
    EXPECT_GT(b, r + 60) << std::hex << centre;
    EXPECT_GT(b, g) << std::hex << centre;
    EXPECT_NE(*viaGame.frames[0]->pixelAt(15, 20), centre);
    // Pressed and up differ.
    EXPECT_NE(
        std::memcmp(viaButton.frames[0]->pixelAt(0, 0), viaButton.frames[1]->pixelAt(0, 0), 4 * 31 * 31), 0);
}

TEST(EmbeddedResources, HoldTheArchiveAndTheIcon) {
    const EmbeddedResource* zip = findResource(272);
    ASSERT_NE(zip, nullptr);
    // The archive is found by number alone; its entry has no name.
    EXPECT_EQ(zip->name, nullptr);
    // The size is checked first so that the comparison cannot read past the data.
    ASSERT_GT(zip->size, 4);
    // These four bytes open a zip file's first local file header.
    EXPECT_EQ(std::memcmp(zip->data, "PK\x03\x04", 4), 0);
    const EmbeddedResource* icon = findResource(341);
    ASSERT_NE(icon, nullptr);
    ASSERT_GT(icon->size, 8);
    // The first four bytes of the PNG signature.
    EXPECT_EQ(std::memcmp(icon->data, "\x89PNG", 4), 0);
}

// The one lookup every backend serves the table through.
TEST(EmbeddedResources, LookupFindsByNumberAndByNameInAnyCase) {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(findEmbeddedNumbered(272, &data, &size));
    EXPECT_EQ(data, findResource(272)->data);
    EXPECT_EQ(size, findResource(272)->size);
    ASSERT_TRUE(findEmbeddedNamed("PELLVIK.png", &data, &size));
    EXPECT_EQ(data, findResource(341)->data);
    // Both outputs may be null when just the presence of a resource is asked for. The name is
    // stored in one spelling, so one of these two lookups has to ignore case.
    EXPECT_TRUE(findEmbeddedNamed("pellvik.png", nullptr, nullptr));

    // Preset to values that a hit would overwrite, so the checks at the end show that a miss
    // leaves the outputs alone.
    data = nullptr;
    size = -1;
    struct Miss {
        const char* name;
        int id;
    };
    // The archive's entry has a null name, which a null search must not match. The name one letter
    // short makes sure that a mere prefix does not count as a hit.
    for (const Miss& miss : {Miss{nullptr, 999}, Miss{"", 0}, Miss{"pellvik.pn", -1}}) {
        EXPECT_FALSE(findEmbeddedNamed(miss.name, &data, &size)) << (miss.name ? miss.name : "null");
        EXPECT_FALSE(findEmbeddedNumbered(miss.id, &data, &size)) << miss.id;
    }
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, -1);
}

}  // namespace
