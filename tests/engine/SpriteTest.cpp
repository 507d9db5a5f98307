/*
 * Runs sprites by hand through the update calls a scene would make and compares frame, place,
 * visibility and death with values worked out beforehand. Frames are told apart by colour, so the
 * tests can check the picture as well as the frame counter. The animation belongs to the fixture
 * while the sprites are locals of the test body, so the sprites are gone before the animation is
 * deleted. Tests that need no animation use a plain image on the stack, declared before the
 * sprites that point to it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/InputDevice.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/engine/EngineFixtures.h"

namespace {

class FakeDevice : public InputDevice {
public:
    void poll() override {}
};

// One update step of the sprite as a scene runs it.
void step(Sprite& sprite) {
    sprite.move();
    sprite.animate();
    sprite.expire();
}

class SpriteTest : public FrameTest {
protected:
    // Tests that never set the animation leave it null, and deleting null does nothing.
    void TearDown() override {
        delete animation;
        FrameTest::TearDown();
    }
    // The frame index shown, read from the colour of the frame image.
    static int32_t shownFrame(const Sprite& sprite) {
        // The mask drops the alpha byte, so a pixel of 0xFF000003 reads as frame 3.
        return int32_t(*sprite.image->pixelAt(0, 0) & 0xFFFFFF);
    }

    Animation* animation = nullptr;
};

TEST_F(SpriteTest, AnimationSpriteLoopsOverAllFrames) {
    animation = numberedAnimation(25);
    Sprite sprite(animation);
    EXPECT_EQ(sprite.kind, DisplayObject::KindSprite);
    EXPECT_TRUE(sprite.collidable);
    EXPECT_EQ(sprite.lastFrame, 24);
    EXPECT_EQ(shownFrame(sprite), 0);
    sprite.setAnimating(true);
    std::vector<int32_t> shown;
    // Update i leaves frame (i + 1) % 25 showing: i = 23 gives 24, i = 24 wraps to 0 and i = 26
    // gives 2.
    for (int i = 0; i < 27; ++i) {
        step(sprite);
        shown.push_back(shownFrame(sprite));
        EXPECT_EQ(sprite.currentFrame(), shown.back());
    }
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[23], 24);
    EXPECT_EQ(shown[24], 0);
    EXPECT_EQ(shown[26], 2);
}

TEST_F(SpriteTest, FrameDelayShowsANewFrameEveryDelayPlusOneUpdates) {
    animation = numberedAnimation(20);
    for (int32_t delay : {0, 1, 3}) {
        Sprite sprite(animation);
        sprite.frameDelay = delay;
        sprite.setAnimating(true);
        // With delay 3, updates 1 to 3 stay on frame 0, update 4 shows 1 and update 12 shows 3.
        // Twelve updates at delay 0 reach only frame 12 of 20, so no wrap disturbs the division.
        for (int32_t update = 1; update <= 12; ++update) {
            step(sprite);
            EXPECT_EQ(sprite.currentFrame(), update / (delay + 1)) << "delay " << delay;
        }
    }
}

TEST_F(SpriteTest, SetFrameRangeKeepsTheOffsetWhenItFits) {
    animation = numberedAnimation(31);
    struct Case {
        int32_t first, last, expected;
    };
    // Frame 20 in 10..30 has offset 10. In 0..12 that gives 10, in 0..5 it does not fit and falls
    // back to the first frame, and in 15..40 it gives 25 although the animation ends at frame 30.
    const Case cases[] = {{0, 12, 10}, {0, 5, 0}, {15, 40, 25}, {10, 30, 20}};
    for (const Case& c : cases) {
        Sprite sprite(animation);
        sprite.setFrameRange(10, 30);
        sprite.frame = 20;
        sprite.setFrameRange(c.first, c.last);
        EXPECT_EQ(sprite.currentFrame(), c.expected) << c.first << ".." << c.last;
    }
}

TEST_F(SpriteTest, SetFrameRangeWithTheSameRangeChangesNothing) {
    animation = numberedAnimation(5);
    Sprite sprite(animation);
    sprite.showFrame(3);
    // Cleared by hand, so that any work done by the repeated range would show up as a stale flag.
    sprite.boundsStale = false;
    sprite.setFrameRange(0, 4);
    EXPECT_EQ(shownFrame(sprite), 3);
    EXPECT_FALSE(sprite.boundsStale);
    // The new range starts at frame 1, not at 4 where an offset of 3 would land: the picture put
    // up by showFrame does not count as an offset.
    sprite.setFrameRange(1, 4);
    EXPECT_EQ(shownFrame(sprite), 1);
}

TEST_F(SpriteTest, SingleImageSpriteCountsFramesWithTheSamePicture) {
    Image* image = solidImage(4, 4, 0xFF000009u);
    Sprite sprite(image);
    // The test never deletes the image; this flag hands it to the sprite.
    sprite.ownsImage = true;
    sprite.setFrameRange(0, 3);
    sprite.setAnimating(true);
    for (int32_t expected : {1, 2, 3, 0}) {
        step(sprite);
        EXPECT_EQ(sprite.currentFrame(), expected);
        EXPECT_EQ(sprite.image, image);
    }
}

TEST_F(SpriteTest, BlinkPeriodsAfterTheFirstAreFull) {
    Image image(2, 2);
    Sprite sprite(&image);
    sprite.setBlinkTimes(6, 6);
    sprite.setBlinking(true);
    std::string seen;
    // The sixth update already hides the sprite, and visibility is read after the step, hence five
    // 1s at the start. The 35 updates are 11 + 12 + 12.
    for (int i = 0; i < 35; ++i) {
        step(sprite);
        seen += sprite.visible ? '1' : '0';
    }
    // First period: visible 5, hidden 6; then visible 6, hidden 6.
    EXPECT_EQ(seen,
              "11111000000"
              "111111000000"
              "111111000000");
}

TEST_F(SpriteTest, StoppingTheBlinkShowsTheSpriteAtOnce) {
    Image image(2, 2);
    Sprite sprite(&image);
    sprite.setBlinkPeriod(1);
    sprite.setBlinking(true);
    step(sprite);
    // Without a hidden sprite here, the check after the stop would pass without proving anything.
    ASSERT_FALSE(sprite.visible);
    sprite.setBlinking(false);
    EXPECT_TRUE(sprite.visible);
}

TEST_F(SpriteTest, KeyboardControllerSteersBySpeed) {
    Image image(2, 2);
    FakeDevice keys;
    keys.horizontal = 1;
    keys.vertical = -1;
    Sprite sprite(&image);
    sprite.controller = &keys;
    sprite.velocity.z = 0.5f;
    sprite.setPosition(10, 10, 0);
    // No speed is set, so the default of 5 applies: 10 + 5 and 10 - 5. The device steers x and y
    // only, and z still moves by its velocity.
    sprite.move();
    EXPECT_EQ(sprite.px, 15);
    EXPECT_EQ(sprite.py, 5);
    EXPECT_EQ(sprite.position.z, 0.5f);
}

TEST_F(SpriteTest, PointerControllerPlacesThenAddsVelocity) {
    Image image(2, 2);
    FakeDevice mouse;
    mouse.isPointer = true;
    mouse.x = 200;
    mouse.y = 150;
    Sprite sprite(&image);
    sprite.controller = &mouse;
    sprite.velocity = Vec3{1, 2, 3};
    // The pointer gives 200 and 150, then the velocity adds 1 and 2. It gives no z, which goes
    // from 0 to 3 by velocity alone.
    sprite.move();
    EXPECT_EQ(sprite.px, 201);
    EXPECT_EQ(sprite.py, 152);
    EXPECT_EQ(sprite.pz, 3);
}

TEST_F(SpriteTest, FollowersTakeTheRootsPositionAndFrames) {
    animation = numberedAnimation(4);
    Sprite root(animation), middle(animation), last(animation);
    ASSERT_TRUE(middle.follow(&root, Vec3{10, 0, 0}));
    ASSERT_TRUE(last.follow(&root, Vec3{0, -5, 1}));  // goes to the end of the chain
    EXPECT_EQ(middle.follower, &last);
    last.setFollowFrames(true);
    middle.setAnimating(true);  // a follower never advances by itself
    root.setAnimating(true);
    root.velocity = Vec3{2, 0, 0};
    root.setPosition(0, 0, 0);
    // The root goes to x = 2. Middle lands on 2 + 10, but last on 2 + 0: offsets count from the
    // root, not from the sprite ahead in the chain.
    step(root);
    step(middle);
    step(last);
    EXPECT_EQ(middle.px, 12);
    EXPECT_EQ(last.py, -5);
    EXPECT_EQ(last.px, 2);
    EXPECT_EQ(last.pz, 1);
    EXPECT_EQ(root.currentFrame(), 1);
    EXPECT_EQ(last.currentFrame(), 1);
    EXPECT_EQ(shownFrame(last), 1);
    EXPECT_EQ(middle.currentFrame(), 0);
    // No step follows, so the root's new range has to reach the frame follower at once.
    root.setFrameRange(3, 3);
    EXPECT_EQ(shownFrame(last), 3);
    EXPECT_FALSE(root.follow(&last, Vec3{}));  // a sprite cannot follow its own follower
}

TEST_F(SpriteTest, DeletingASpriteSplitsItsChain) {
    Image image(2, 2);
    Sprite root(&image), tail(&image);
    auto* middle = new Sprite(&image);
    middle->follow(&root, Vec3{});
    tail.follow(middle, Vec3{});
    // Both neighbours must drop their pointers to the deleted sprite. They are not joined to each
    // other: the tail becomes its own root.
    delete middle;
    EXPECT_EQ(root.follower, nullptr);
    EXPECT_EQ(tail.leader, nullptr);
    EXPECT_EQ(tail.root(), &tail);
}

TEST_F(SpriteTest, KillOnHitDiesAtTheExpireOfTheHit) {
    Image image(2, 2);
    Sprite sprite(&image);
    sprite.hit = true;
    sprite.expire();
    EXPECT_FALSE(sprite.dead);
    // The hit flag is not set again, so it has to survive the first expire.
    sprite.killOnHit = true;
    sprite.expire();
    EXPECT_TRUE(sprite.dead);
}

TEST_F(SpriteTest, KillOffscreenNeedsMotionAwayFromTheEdge) {
    // 64 x 48 frame, 10 x 10 sprite.
    struct Case {
        float x, y, vx, vy;
        bool dies;
    };
    // A sprite dies beyond its own width or height outside the frame: x = -11 is past -10, x = 75
    // is past 64 + 10 and y = 59 is past 48 + 10, while 74 still lives. At x = -50 it lives
    // because it stands still.
    const Case cases[] = {
        {-11, 20, -1, 0, true}, {-9, 20, -1, 0, false}, {-11, 20, 1, 0, false},
        {-50, 20, 0, 0, false}, {75, 20, 1, 0, true},   {74, 20, 1, 0, false},
        {20, -11, 0, -1, true}, {20, 59, 0, 1, true},   {20, 59, 0, -1, false},
    };
    Image image(10, 10);
    for (const Case& c : cases) {
        Sprite sprite(&image);
        sprite.killOffscreen = true;
        sprite.velocity = Vec3{c.vx, c.vy, 0};
        sprite.setPosition(c.x, c.y, 0);
        sprite.expire();
        EXPECT_EQ(sprite.dead, c.dies) << c.x << "," << c.y << " v " << c.vx << "," << c.vy;
    }
}

TEST_F(SpriteTest, FollowerDiesOffscreenByTheRootsVelocity) {
    Image image(10, 10);
    Sprite root(&image), tail(&image);
    tail.follow(&root, Vec3{-100, 0, 0});
    tail.killOffscreen = true;
    root.velocity = Vec3{-1, 0, 0};
    root.setPosition(20, 20, 0);
    root.animate();
    // The tail sits at 20 - 100 = -80 with no velocity of its own, which alone would keep it
    // alive; the root's leftward motion decides.
    tail.expire();
    EXPECT_TRUE(tail.dead);
}

}  // namespace
