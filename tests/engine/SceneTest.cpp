/*
 * Checks the life of objects in a scene: add() puts them in a pending list, an update joins them
 * to the depth-ordered display list and to a table by kind and group, and a later update removes
 * the dead. Members are held in a further list, which keeps them through a reset. Rendering is
 * separate from updating and works on the display list alone. A new scene is on hold, so its first
 * update does nothing but end that; tests must spend it before anything runs. The last test draws
 * real images and compares the whole frame.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/Backdrop.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "tests/engine/EngineFixtures.h"

namespace {

// A scene past its construction hold, so that the next update runs.
void startScene(Scene& scene) {
    scene.update();
    // A failed ASSERT leaves only this helper; the calling test still goes on.
    ASSERT_FALSE(scene.held);
}

TEST(SceneTest, FirstUpdateOnlyEndsTheHold) {
    Scene scene;
    auto* object = new ProbeObject;
    scene.add(object);
    scene.update();
    EXPECT_EQ(scene.frameCount, 0u);
    EXPECT_EQ(scene.displayList.count, 0);
    EXPECT_FALSE(scene.held);
    // One running update both joins a pending object and moves it, so it has moved once by the
    // end.
    scene.update();
    EXPECT_EQ(scene.frameCount, 1u);
    EXPECT_EQ(scene.displayList.count, 1);
    EXPECT_EQ(object->moves, 1);
}

TEST(SceneTest, HoldSkipsTheNextStepsPlusOne) {
    Scene scene;
    startScene(scene);
    auto* object = new ProbeObject;
    scene.add(object);
    // hold(3) costs four updates, and the fifth is the first to run. Skipped updates neither count
    // frames nor join pending objects.
    scene.hold(3);
    for (int i = 0; i < 4; ++i) {
        scene.update();
        EXPECT_EQ(scene.frameCount, 0u) << i;
        EXPECT_EQ(scene.pending.count, 1) << i;
    }
    scene.update();
    EXPECT_EQ(scene.frameCount, 1u);
    EXPECT_EQ(object->moves, 1);
}

TEST(SceneTest, FrozenSceneJoinsAndCountsButRunsNothing) {
    Scene scene;
    startScene(scene);
    scene.frozen = true;
    auto* object = new ProbeObject;
    // With lifetime 0 the first expire() would kill the object, so its survival shows that a
    // frozen scene does not age anything.
    object->lifetime = 0;
    scene.add(object);
    auto* dying = new ProbeObject;
    scene.add(dying);
    scene.update();
    dying->dead = true;
    scene.update();
    EXPECT_EQ(scene.frameCount, 2u);
    EXPECT_EQ(scene.displayList.count, 2);  // the dead one is not removed
    EXPECT_EQ(object->moves, 0);
    EXPECT_EQ(object->age, 0u);
    EXPECT_FALSE(object->dead);
}

TEST(SceneTest, DeadObjectsGoAtTheNextUpdateAndAreNotDrawnMeanwhile) {
    int deletions = 0;
    std::vector<int> drawn;
    Scene scene;
    startScene(scene);
    auto* object = new ProbeObject(0, &deletions, &drawn, 7);
    object->lifetime = 1;
    scene.add(object);
    scene.update();  // joins, age 1
    scene.render();
    EXPECT_EQ(drawn.size(), 1u);
    scene.update();  // age 2 > 1: dead at the end of this update
    EXPECT_TRUE(object->dead);
    EXPECT_EQ(deletions, 0);
    scene.render();
    EXPECT_EQ(drawn.size(), 1u);
    // An update removes the dead before it ages the living, so an object that dies in one update
    // is deleted in the next. Until then it can still be read but is not drawn.
    scene.update();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(scene.displayList.count, 0);
    // The table holds the object as well as the display list, and both must let go of it before it
    // can be deleted.
    EXPECT_EQ(scene.kindGroupTable[0][0].count, 0);
}

TEST(SceneTest, AddedObjectIsNotDrawnBeforeTheNextUpdate) {
    std::vector<int> drawn;
    Scene scene;
    startScene(scene);
    scene.add(new ProbeObject(0, nullptr, &drawn, 1));
    scene.render();
    EXPECT_TRUE(drawn.empty());
    scene.update();
    scene.render();
    EXPECT_EQ(drawn, (std::vector<int>{1}));
}

TEST(SceneTest, EqualDepthsDrawTheLaterJoinedFirstAndDepthChangesTakeEffect) {
    std::vector<int> drawn;
    Scene scene;
    startScene(scene);
    auto* first = new ProbeObject(10, nullptr, &drawn, 1);
    auto* second = new ProbeObject(10, nullptr, &drawn, 2);
    auto* back = new ProbeObject(50, nullptr, &drawn, 3);
    scene.add(first);
    scene.add(second);
    scene.add(back);
    scene.update();
    scene.render();
    // Depth 50 is drawn first. Of the two at depth 10, the one that joined later was put in front
    // of the earlier one in the list, so it is drawn first and ends up underneath.
    EXPECT_EQ(drawn, (std::vector<int>{3, 2, 1}));
    drawn.clear();
    back->setPosition(0, 0, -1);
    // No update comes between: render itself brings the list back into depth order.
    scene.render();
    EXPECT_EQ(drawn, (std::vector<int>{2, 1, 3}));
}

TEST(SceneTest, HeldOrFrozenSceneStillRenders) {
    std::vector<int> drawn;
    Scene scene;
    startScene(scene);
    scene.add(new ProbeObject(0, nullptr, &drawn, 1));
    // The object has to join before the scene is stopped, since a hold would leave it pending and
    // undrawn.
    scene.update();
    scene.frozen = true;
    scene.hold(5);
    scene.render();
    EXPECT_EQ(drawn.size(), 1u);
}

TEST(SceneTest, ResetDeletesAddedObjectsAndKeepsMembersAsTheyAre) {
    int deletions = 0;
    Scene scene;
    startScene(scene);
    auto* member = new ProbeObject(0, &deletions);
    scene.addMember(member);
    scene.add(new ProbeObject(0, &deletions));
    scene.update();
    scene.add(new ProbeObject(0, &deletions));  // still pending at the reset
    member->setXY(33, 44);
    member->dead = true;
    // Deletes the joined object and the pending one, two in all, and puts the member back on the
    // display list and in the table at once. The member's position and its dead flag are left
    // alone.
    scene.reset();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(scene.pending.count, 0);
    EXPECT_EQ(scene.displayList.count, 1);
    EXPECT_EQ(scene.displayList.first(), member);
    EXPECT_EQ(member->px, 33);
    EXPECT_EQ(scene.firstOf(0, 0), member);
    // The dead member leaves the display list at the next update but stays a member.
    scene.update();
    EXPECT_EQ(scene.displayList.count, 0);
    EXPECT_EQ(scene.members.count, 1);
    EXPECT_EQ(deletions, 2);
}

TEST(SceneTest, FirstOfFindsByKindAndGroupInJoiningOrder) {
    Scene scene;
    startScene(scene);
    auto* prompt = new TextObject;
    prompt->group = 1;
    auto* later = new TextObject;
    later->group = 1;
    auto* other = new TextObject;
    scene.add(other);
    scene.add(prompt);
    scene.add(later);
    scene.update();
    // Lookup goes by joining order, so `prompt` wins over `later`, the reverse of how equal depths
    // are ordered for drawing. Indices outside the table give null, just like an empty entry.
    EXPECT_EQ(scene.firstOf(4, 1), prompt);
    EXPECT_EQ(scene.firstOf(4, 0), other);
    EXPECT_EQ(scene.firstOf(1, 1), nullptr);
    EXPECT_EQ(scene.firstOf(7, 0), nullptr);
    EXPECT_EQ(scene.firstOf(0, 16), nullptr);
    EXPECT_EQ(scene.firstOf(-1, 0), nullptr);
}

TEST(SceneTest, ObjectsOutsideTheTableAreRefusedAndStayTheCallers) {
    Scene scene;
    startScene(scene);
    struct Case {
        int32_t kind, group;
    };
    const Case cases[] = {{7, 0}, {-1, 0}, {0, 16}, {0, -1}};
    for (const Case& c : cases) {
        // Lives on the stack, so a scene that kept a reference to it would later try to delete it.
        // A refusal must therefore leave listRefs at 0.
        ProbeObject object;
        object.kind = c.kind;
        object.group = c.group;
        EXPECT_FALSE(scene.add(&object));
        EXPECT_FALSE(scene.addMember(&object));
        EXPECT_EQ(object.listRefs, 0);
    }
    EXPECT_FALSE(scene.add(nullptr));
    EXPECT_EQ(scene.pending.count, 0);
    EXPECT_EQ(scene.members.count, 0);
}

TEST(SceneTest, ObjectMovedOutOfTheTableWhilePendingIsDropped) {
    int deletions = 0;
    Scene scene;
    startScene(scene);
    auto* object = new ProbeObject(0, &deletions);
    ASSERT_TRUE(scene.add(object));
    // add() has already accepted group 0, so the table's limits have to be checked again when the
    // object joins. Nothing else holds it, so dropping it deletes it.
    object->group = 40;
    scene.update();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(scene.displayList.count, 0);
}

TEST(SceneTest, FrameCountStopsAtItsMaximum) {
    Scene scene;
    startScene(scene);
    scene.frameCount = Scene::MaxFrameCount - 1;
    scene.update();
    scene.update();
    EXPECT_EQ(scene.frameCount, Scene::MaxFrameCount);
}

TEST(SceneTest, DestructionDeletesWhatOnlyTheSceneHeld) {
    int deletions = 0;
    {
        Scene scene;
        // This member sits in several lists of the scene but must be deleted once. With the joined
        // object and the one still pending, that makes three.
        scene.addMember(new ProbeObject(0, &deletions));
        scene.add(new ProbeObject(0, &deletions));
        scene.update();
        scene.update();
        scene.add(new ProbeObject(0, &deletions));
    }
    EXPECT_EQ(deletions, 3);
}

// A few objects into a small frame: depth order, hot spots, transparency and clipping
// at every edge. Pixels are written as letters, one per colour.
class SceneRenderTest : public FrameTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which sizes the frame from these two fields.
        frameWidth = 12;
        frameHeight = 8;
        FrameTest::SetUp();
    }

    std::string picture() const {
        std::string out;
        for (int32_t y = 0; y < frameHeight; ++y) {
            for (int32_t x = 0; x < frameWidth; ++x) {
                switch (at(x, y)) {
                case 0xFFFFFFFFu:
                    out += 'W';
                    break;
                case 0xFFFF0000u:
                    out += 'R';
                    break;
                case 0xFF0000FFu:
                    out += 'B';
                    break;
                case 0xFF00FF00u:
                    out += 'G';
                    break;
                // White's red and green keep 127 of 255 parts, 0x7F, while blue is full in both
                // colours and stays 0xFF.
                case 0xFF7F7FFFu:
                    out += 'b';
                    break;  // blue at alpha 128 over white
                default:
                    out += '?';
                    break;
                }
            }
            out += '\n';
        }
        return out;
    }
};

TEST_F(SceneRenderTest, GoldenFrameOfDepthOrderTransparencyAndClipping) {
    Image white(12, 8);
    white.fill(0xFFFFFFFFu);
    Image red(4, 4);
    red.fill(0xFFFF0000u);
    // Blue with a clear top-left pixel and a half-transparent bottom row, with a run table.
    auto* blueFrames = new Animation;
    Image* blue = new Image(4, 4);
    blue->fill(0xFF0000FFu);
    *blue->pixelAt(0, 0) = 0;
    for (int32_t x = 0; x < 4; ++x) *blue->pixelAt(x, 3) = 0x800000FFu;
    blueFrames->append(blue);
    // The test never builds the run table itself; it has to be there once the image is in the
    // animation.
    ASSERT_TRUE(blue->runTable);
    Image green(3, 3);
    green.fill(0xFF00FF00u);

    Scene scene;
    scene.update();
    scene.add(new Backdrop(&white));
    auto* redSprite = new Sprite(&red);
    redSprite->setPosition(3, 3, 100);  // covers 1..4 x 1..4
    auto* blueSprite = new Sprite(blueFrames);
    blueSprite->setPosition(5, 4, 50);  // covers 3..6 x 2..5, over the red
    auto* corner = new ImageObject(&green);
    corner->setPosition(11, 0, 10);  // clipped at the right and the top
    auto* bottom = new ImageObject(&green);
    // 7.9 is truncated to 7, so the image covers rows 6 to 8 and two of them show. Rounded to 8,
    // it would show only row 7.
    bottom->setPosition(0, 7.9f, 10);  // clipped at the left and the bottom
    // Added from front to back, so that the right picture can only come from sorting by depth.
    for (DisplayObject* object :
         {static_cast<DisplayObject*>(bottom), static_cast<DisplayObject*>(corner),
          static_cast<DisplayObject*>(blueSprite), static_cast<DisplayObject*>(redSprite)})
        scene.add(object);
    scene.update();
    scene.render();
    // Column 3 of the third row is red because blue's clear corner lies there. Blue's
    // half-transparent row falls just below the red, so it blends with white alone.
    EXPECT_EQ(picture(),
              "WWWWWWWWWWGG\n"
              "WRRRRWWWWWGG\n"
              "WRRRBBBWWWWW\n"
              "WRRBBBBWWWWW\n"
              "WRRBBBBWWWWW\n"
              "WWWbbbbWWWWW\n"
              "GGWWWWWWWWWW\n"
              "GGWWWWWWWWWW\n");

    // The red sprite comes to the front at the next render.
    redSprite->setPosition(3, 3, 20);
    // Depth 20 is in front of the blue at 50 and still behind the greens at 10. Blue now shows
    // only beside and below the red.
    scene.render();
    EXPECT_EQ(picture(),
              "WWWWWWWWWWGG\n"
              "WRRRRWWWWWGG\n"
              "WRRRRBBWWWWW\n"
              "WRRRRBBWWWWW\n"
              "WRRRRBBWWWWW\n"
              "WWWbbbbWWWWW\n"
              "GGWWWWWWWWWW\n"
              "GGWWWWWWWWWW\n");
    // The scene outlives this line, so it has to let go of the blue sprite before the frames that
    // the sprite uses are deleted. The other images were declared before the scene and outlast it.
    scene.reset();
    delete blueFrames;
}

}  // namespace
