/*
 * Checks how a display object keeps an integer copy of its float position, ages until it dies and
 * records collisions, and then how image objects and backdrops draw. The first tests need no frame
 * and read the object's fields directly. The later ones use a fixture that registers a small frame
 * image: objects draw into it and the tests read single pixels back.
 */
#include <gtest/gtest.h>
#include "engine/Backdrop.h"
#include "engine/DisplayObject.h"
#include "engine/ImageObject.h"
#include "tests/engine/EngineFixtures.h"

namespace {

TEST(DisplayObjectTest, PositionsAreTruncatedTowardZero) {
    struct Case {
        float x, y, z;
        int32_t px, py, pz;
    };
    const Case cases[] = {
        {-0.5f, 1.9f, -2.7f, 0, 1, -2},
        {-1.0f, -1.99f, 3.999f, -1, -1, 3},
        {100.5f, -100.5f, 0.0f, 100, -100, 0},
    };
    for (const Case& c : cases) {
        DisplayObject object;
        // Cleared first, so that the check below shows setPosition itself marking the bounds
        // stale. Truncation drops the fraction on both sides of zero: -2.7 gives -2, where
        // rounding down would give -3.
        object.boundsStale = false;
        object.setPosition(c.x, c.y, c.z);
        EXPECT_EQ(object.px, c.px);
        EXPECT_EQ(object.py, c.py);
        EXPECT_EQ(object.pz, c.pz);
        EXPECT_TRUE(object.boundsStale);
    }
}

TEST(DisplayObjectTest, EveryPositionOperationRefreshesTheIntegerShadow) {
    DisplayObject object;
    object.setPosition(Vec3{1.5f, 2.5f, -7.9f});
    object.setXY(-3.5f, 4.2f);
    EXPECT_EQ(object.position.z, -7.9f);  // setXY keeps z
    EXPECT_EQ(object.pz, -7);
    EXPECT_EQ(object.px, -3);
    // Moves add to the float position, not to the integer copy: -7.9 + 10 is 2.1 and gives 2,
    // while -7 + 10 would give 3.
    object.moveBy(Vec3{0.6f, 0.0f, 10.0f});
    EXPECT_EQ(object.px, -2);  // -2.9
    EXPECT_EQ(object.pz, 2);   // 2.1
    object.moveBy(-1.0f, 0.9f);
    EXPECT_EQ(object.px, -3);
    EXPECT_EQ(object.py, 5);
    EXPECT_EQ(object.pz, 2);
}

TEST(DisplayObjectTest, ExtremePositionsDoNotOverflowTheShadow) {
    DisplayObject object;
    // Casting a float outside the int32_t range is undefined in C++, so the result has to be
    // clamped to the limits instead.
    object.setPosition(1e20f, -1e20f, 0.0f);
    EXPECT_EQ(object.px, INT32_MAX);
    EXPECT_EQ(object.py, INT32_MIN);
}

TEST(DisplayObjectTest, LifetimeCountsExpiresBeforeDeath) {
    for (uint32_t lifetime : {0u, 1u, 5u}) {
        DisplayObject object;
        object.lifetime = lifetime;
        // An object outlives as many expire() calls as its lifetime and dies on the next one:
        // lifetime 5 dies on the sixth call. With lifetime 0 this loop is skipped and the first
        // call kills.
        for (uint32_t i = 0; i < lifetime; ++i) {
            object.expire();
            EXPECT_FALSE(object.dead) << "lifetime " << lifetime << " expire " << i + 1;
        }
        object.expire();
        EXPECT_TRUE(object.dead) << "lifetime " << lifetime;
    }
}

TEST(DisplayObjectTest, UnlimitedLifetimeNeverDiesAndAgeSaturates) {
    DisplayObject object;
    object.age = DisplayObject::MaxAge - 1;
    for (int i = 0; i < 3; ++i) object.expire();
    EXPECT_EQ(object.age, DisplayObject::MaxAge);
    EXPECT_FALSE(object.dead);
}

TEST(DisplayObjectTest, CollisionsRecordGroupsUntilTheNextAnimate) {
    DisplayObject object, other;
    other.group = 3;
    // Each group sets one bit and later hits are added to the mask. 35 % 32 is 3, so the second
    // hit sets a bit that is already set.
    object.onCollision(&other);
    other.group = 35;  // modulo 32
    object.onCollision(&other);
    EXPECT_EQ(object.hitGroups, 1u << 3);
    other.group = 15;
    object.onCollision(&other);
    EXPECT_EQ(object.hitGroups, (1u << 3) | (1u << 15));
    object.animate();
    EXPECT_EQ(object.hitGroups, 0u);
}

class ImageObjectTest : public FrameTest {};

TEST_F(ImageObjectTest, ImageIsCentredOnItsHotSpot) {
    frameWidth = 200;
    frameHeight = 200;
    // The fixture has already run SetUp with the default size; this second call applies the new
    // one. It has to come before the object is made, whose starting x of 100 is half the frame
    // width.
    SetUp();
    Image* image = solidImage(40, 20, 0xFF123456u);
    ImageObject object(image);
    object.ownsImage = true;
    EXPECT_EQ(object.hotX, 20);
    EXPECT_EQ(object.hotY, 10);
    EXPECT_EQ(object.px, 100);
    EXPECT_EQ(object.pz, 100);
    object.draw();
    // The image spans columns 100 - 20 = 80 to 80 + 40 - 1 = 119 and rows 90 to 109; the pixels
    // just outside must stay clear.
    EXPECT_EQ(at(79, 100), 0u);
    EXPECT_EQ(at(80, 90), 0xFF123456u);
    EXPECT_EQ(at(119, 109), 0xFF123456u);
    EXPECT_EQ(at(120, 109), 0u);
    EXPECT_EQ(at(119, 110), 0u);
    EXPECT_EQ(at(100, 89), 0u);
    object.refreshBounds();
    EXPECT_EQ(object.imageRect.left, 80);
    EXPECT_EQ(object.imageRect.right, 119);
    EXPECT_EQ(object.imageRect.top, 90);
    EXPECT_EQ(object.imageRect.bottom, 109);
}

TEST_F(ImageObjectTest, HiddenOrDeadObjectsDrawNothing) {
    ImageObject object(solidImage(4, 4, 0xFFFFFFFFu));
    object.ownsImage = true;
    object.setPosition(10, 10, 0);
    object.visible = false;
    object.draw();
    object.visible = true;
    object.dead = true;
    object.draw();
    EXPECT_EQ(at(10, 10), 0u);
}

TEST_F(ImageObjectTest, ShowFrameTakesTheIndexModulo65536) {
    Animation* animation = numberedAnimation(3);
    ImageObject object(animation);
    EXPECT_EQ(object.image, animation->frames[0]);
    struct Case {
        int32_t index;
        int32_t shown;
    };
    // Only the low 16 bits count: 0x10002 gives 2, and -1 becomes 65535, which like 3 is past the
    // last frame and falls back to frame 0.
    const Case cases[] = {{1, 1}, {-1, 0}, {3, 0}, {0x10002, 2}, {0x7FFF0001, 1}, {2, 2}};
    for (const Case& c : cases) {
        object.boundsStale = false;
        object.showFrame(c.index);
        EXPECT_EQ(object.image, animation->frames[c.shown]) << c.index;
        EXPECT_TRUE(object.boundsStale);
    }
    delete animation;
}

TEST_F(ImageObjectTest, ShowFrameWithoutAnimationChangesNothing) {
    Image* image = solidImage(4, 4, 0xFF000001u);
    ImageObject object(image);
    object.ownsImage = true;
    object.showFrame(1);
    EXPECT_EQ(object.image, image);
}

TEST_F(ImageObjectTest, SetImageCopiesTheImageDataAndDropsAnOwnedImage) {
    Image* first = solidImage(10, 6, 0xFF000001u);
    Image second(8, 8);
    second.hotX = 1;
    second.hotY = 2;
    second.refX = 3;
    second.refY = 4;
    second.boundLeft = 2;
    second.boundRight = 5;
    ImageObject object(first);
    object.ownsImage = true;
    object.setImage(first);  // again: must not free it
    EXPECT_EQ(object.image, first);
    object.ownsImage = true;
    object.setImage(&second);  // frees `first` (asan would report a leak otherwise)
    // Ownership must not carry over to the new image: `second` lives on the stack, and an object
    // that owned it would delete it.
    EXPECT_FALSE(object.ownsImage);
    EXPECT_EQ(object.hotX, 1);
    EXPECT_EQ(object.hotY, 2);
    EXPECT_EQ(object.refX, 3);
    EXPECT_EQ(object.refY, 4);
    EXPECT_EQ(object.imageBox.left, 2);
    EXPECT_EQ(object.imageBox.right, 5);
    EXPECT_EQ(object.imageBox.bottom, 7);
}

TEST_F(ImageObjectTest, BackdropSitsTopLeftAndFarBack) {
    Image* image = solidImage(5, 5, 0xFFABCDEFu);
    Backdrop backdrop(image);
    EXPECT_EQ(backdrop.kind, DisplayObject::KindBackdrop);
    EXPECT_EQ(backdrop.pz, 200);
    // Columns -2 to 2 and rows 3 to 7 are covered, so the left edge of the frame cuts off two
    // columns.
    backdrop.setXY(-2, 3);
    backdrop.draw();
    EXPECT_EQ(at(0, 3), 0xFFABCDEFu);
    EXPECT_EQ(at(2, 7), 0xFFABCDEFu);
    EXPECT_EQ(at(3, 3), 0u);
    EXPECT_EQ(at(0, 2), 0u);
    delete image;  // a backdrop never owns its image
}

}  // namespace
