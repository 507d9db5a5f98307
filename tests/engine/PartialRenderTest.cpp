// A scene's render draws only where the frame changes. Whatever changed, the frame it
// leaves must be the one a whole redraw gives, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Backdrop.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "tests/engine/EngineFixtures.h"

namespace {

// Alpha 0, 255 and three partial alphas, so that every blend path is drawn.
Image* stripedImage(int32_t width, int32_t height, uint32_t colour) {
    static constexpr uint32_t Alphas[] = {0xFF, 0x80, 0x00, 0x40, 0xC0};
    auto* image = new Image(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *image->pixelAt(x, y) = Alphas[(x + 2 * y) % 5] << 24 | ((colour & 0xFFFFFFu) ^ uint32_t(x * 37));
    image->updateTransparency();
    image->buildRunTable();
    return image;
}

// Glyphs of 3 x 5 pixels: glyph i has a colour of its own and a clear corner.
Animation* tinyFont() {
    auto* font = new Animation;
    for (int32_t i = 0; i < TextObject::GlyphCount; ++i) {
        auto* glyph = new Image(3, 5);
        glyph->fill(0xFF000000u | uint32_t(i * 0x030507));
        *glyph->pixelAt(2, 0) = 0;
        *glyph->pixelAt(0, 4) = 0x80FFFFFFu;
        glyph->updateTransparency();
        font->append(glyph);
    }
    return font;
}

class PartialRenderTest : public FrameTest {
public:
    static constexpr int32_t FrameCount = 6;

    void SetUp() override {
        FrameTest::SetUp();
        backdropImage.reset(stripedImage(frameWidth, frameHeight, 0x336699));
        backdropImage->hasTransparency = false;  // drawn by plain copy, as the game's are
        backdropImage->touch();
        frames.reset(new Animation);
        for (uint32_t colour : {0x00FF0000u, 0x0000FF00u, 0x000000FFu})
            frames->append(stripedImage(9, 7, colour));
        // A frame with a clear border two pixels wide: its changes cover less than the
        // image, and the runs draw it even where that area cuts the image.
        Image* ringed = stripedImage(13, 11, 0x00FFFF00u);
        for (int32_t y = 0; y < ringed->height(); ++y)
            for (int32_t x = 0; x < ringed->width(); ++x)
                if (x < 2 || y < 2 || x >= ringed->width() - 2 || y >= ringed->height() - 2)
                    *ringed->pixelAt(x, y) = 0x00123456u;
        ringed->updateTransparency();
        ringed->buildRunTable();
        frames->append(ringed);
        // Opaque inside a soft rim, with a clear notch in some rows: what lies below
        // is not drawn under its opaque columns.
        Image* solid = stripedImage(15, 12, 0x00808000u);
        for (int32_t y = 1; y < solid->height() - 1; ++y)
            for (int32_t x = 1; x < solid->width() - 1; ++x)
                *solid->pixelAt(x, y) =
                    (x == 5 && y % 3 == 0 ? 0x00000000u : 0xFF000000u) | uint32_t(x * 0x0B0907 + y);
        solid->updateTransparency();
        solid->buildRunTable();
        frames->append(solid);
        // No transparency: drawn by plain copy, covering all of itself.
        Image* plain = stripedImage(10, 8, 0x00204080u);
        plain->hasTransparency = false;
        plain->touch();
        frames->append(plain);
        font.reset(tinyFont());
        scene.addMember(new Backdrop(backdropImage.get()));
        for (int i = 0; i < 3; ++i) {
            auto* sprite = new Sprite(frames.get());
            sprite->setPosition(10.0f + 15 * i, 12.0f + 6 * i, float(-i));
            sprite->setFrameRange(0, FrameCount - 1);
            scene.addMember(sprite);
            sprites.push_back(sprite);
        }
        text = new TextObject;
        text->setFont(font.get());
        text->setGridSize(12, 2);
        text->setPosition(4, 30, -5);
        text->print("ab");
        scene.addMember(text);
        scene.update();  // ends the hold
        scene.update();  // joins the members
    }

    // The frame as a redraw of everything gives it.
    std::vector<uint32_t> wholeFrame() {
        frame.touch();  // as if something else had drawn into it
        scene.render();
        return std::vector<uint32_t>(frame.grid.elements, frame.grid.elements + frame.grid.elementCount);
    }

    std::vector<uint32_t> currentFrame() const {
        return std::vector<uint32_t>(frame.grid.elements, frame.grid.elements + frame.grid.elementCount);
    }

    std::unique_ptr<Image> backdropImage;
    std::unique_ptr<Animation> frames;
    std::unique_ptr<Animation> font;
    Scene scene;
    std::vector<Sprite*> sprites;
    TextObject* text = nullptr;
};

struct Change {
    const char* name;
    std::function<void(PartialRenderTest&, std::mt19937&)> apply;
};

int32_t pick(std::mt19937& random, int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
}

std::vector<Change> allChanges() {
    return {
        {"move a sprite",
         [](PartialRenderTest& t, std::mt19937& r) {
             Sprite* s = t.sprites[size_t(pick(r, 0, 2))];
             s->setXY(float(pick(r, -8, 70)), float(pick(r, -8, 55)));
         }},
        {"change a sprite's frame",
         [](PartialRenderTest& t, std::mt19937& r) {
             t.sprites[size_t(pick(r, 0, 2))]->showFrame(pick(r, 0, PartialRenderTest::FrameCount - 1));
         }},
        {"hide or show a sprite",
         [](PartialRenderTest& t, std::mt19937& r) {
             Sprite* s = t.sprites[size_t(pick(r, 0, 2))];
             s->visible = !s->visible;
         }},
        {"change the text",
         [](PartialRenderTest& t, std::mt19937& r) {
             t.text->clear();
             const std::string words[] = {"ab", "ba", "a b", "xyz\nq", "", "ABCDEFGHIJKLM"};
             t.text->print(words[pick(r, 0, 5)].c_str());
         }},
        {"scroll the text",
         [](PartialRenderTest& t, std::mt19937& r) { t.text->scrollOffset = pick(r, 0, 2); }},
        {"hide or show the text",
         [](PartialRenderTest& t, std::mt19937&) { t.text->visible = !t.text->visible; }},
        {"move an object in depth",
         [](PartialRenderTest& t, std::mt19937& r) {
             Sprite* s = t.sprites[size_t(pick(r, 0, 2))];
             s->setPosition(s->position.x, s->position.y, float(pick(r, -7, 2)));
         }},
        {"add an object",
         [](PartialRenderTest& t, std::mt19937& r) {
             auto* s = new Sprite(t.frames.get());
             s->setPosition(float(pick(r, 0, 63)), float(pick(r, 0, 47)), float(pick(r, -6, 1)));
             t.scene.add(s);
             t.scene.mergePending();
         }},
        {"kill an added object",
         [](PartialRenderTest& t, std::mt19937&) {
             for (DisplayObject* o = t.scene.displayList.first(); o; o = t.scene.displayList.next())
                 if (o->listRefs == 2 && o->kind == DisplayObject::KindSprite) {  // not a member
                     o->dead = true;
                     break;
                 }
         }},
        {"repaint a picture in place",
         [](PartialRenderTest& t, std::mt19937& r) {
             Image* picture = t.frames->frames[pick(r, 0, PartialRenderTest::FrameCount - 1)];
             *picture->pixelAt(pick(r, 0, 8), pick(r, 0, 6)) = uint32_t(pick(r, 0, 0x7FFFFFFF)) << 1;
             picture->updateTransparency();
             picture->buildRunTable();
         }},
        {"switch the palette",
         [](PartialRenderTest&, std::mt19937& r) {
             Palette other;
             other.entries[pick(r, 0, 255)] = uint32_t(pick(r, 1, 0x7FFFFFFF));
             if (FrameImage* shown = frameImage()) shown->setPalette(other);
         }},
        {"update the scene (frames advance, the dead leave)",
         [](PartialRenderTest& t, std::mt19937&) {
             for (Sprite* s : t.sprites) s->setAnimating(true);
             t.scene.update();
         }},
    };
}

}  // namespace

TEST_F(PartialRenderTest, EveryKindOfChangeRendersAsAWholeRedrawWould) {
    scene.render();
    for (const Change& change : allChanges()) {
        SCOPED_TRACE(change.name);
        std::mt19937 random(7);
        for (int round = 0; round < 40; ++round) {
            change.apply(*this, random);
            scene.render();
            const std::vector<uint32_t> partial = currentFrame();
            ASSERT_EQ(partial, wholeFrame()) << "round " << round;
        }
    }
}

TEST_F(PartialRenderTest, MixedRandomChangesRenderAsAWholeRedrawWould) {
    const std::vector<Change> changes = allChanges();
    std::mt19937 random(2024);
    scene.render();
    int partialRenders = 0;
    for (int round = 0; round < 400; ++round) {
        const int count = pick(random, 1, 3);
        std::string applied;
        for (int i = 0; i < count; ++i) {
            const Change& change = changes[size_t(pick(random, 0, int32_t(changes.size()) - 1))];
            change.apply(*this, random);
            applied += std::string(change.name) + "; ";
        }
        const uint32_t serial = frame.contentSerial();
        scene.render();
        const PixelRect whole{0, 0, frameWidth, frameHeight};
        if (frame.contentSerial() != serial && !(frame.changedBounds() == whole)) ++partialRenders;
        const std::vector<uint32_t> partial = currentFrame();
        ASSERT_EQ(partial, wholeFrame()) << "round " << round << ": " << applied;
    }
    // The comparison proves something only if most renders were partial.
    EXPECT_GT(partialRenders, 200);
}

TEST_F(PartialRenderTest, AnUnchangedSceneRendersNothing) {
    frame.setPalette(scene.palette);
    scene.render();
    const uint32_t serial = frame.contentSerial();
    const uint32_t revision = frame.revision();
    frame.setPalette(scene.palette);  // the same entries again, as the runner does every pass
    scene.render();
    text->clear();
    text->print("ab");  // the same text written again
    sprites[0]->showFrame(sprites[0]->currentFrame());
    scene.render();
    EXPECT_EQ(frame.contentSerial(), serial);
    EXPECT_EQ(frame.revision(), revision);
}

TEST_F(PartialRenderTest, AChangeReportsOnlyTheAreasItTouched) {
    scene.render();
    // Sprite 0 (9 x 7, hot spot in the middle) moves two pixels to the right.
    sprites[0]->setXY(12, 12);
    scene.render();
    ASSERT_EQ(frame.changedAreaCount(), 1);
    EXPECT_EQ(frame.changedAreas()[0], (PixelRect{6, 9, 17, 16}));
    // Two far-apart changes stay two areas.
    sprites[0]->visible = false;
    sprites[2]->showFrame(2);
    scene.render();
    EXPECT_EQ(frame.changedAreaCount(), 2);
}
