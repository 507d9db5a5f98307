#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "engine/Backdrop.h"
#include "engine/Collision.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextObject.h"
#include "tests/engine/EngineFixtures.h"

namespace {

constexpr uint32_t Solid = 0xFF00FF00u;

// A deterministic blob picture: pixels solid (alpha 255 or just above the solidity
// threshold), clear, or just below the threshold, in clumps.
// Its masks are built at once, or left for the first collision test (`onFirstUse`).
Image* blobImage(int32_t width, int32_t height, uint32_t seed, bool onFirstUse = false) {
    auto* image = new Image(width, height);
    uint32_t state = seed;
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 16;
    };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t r = random() % 10;
            const bool nearSolid = x > 0 && (*image->pixelAt(x - 1, y) >> 24) > 64;
            uint32_t alpha = nearSolid ? (r < 6 ? 255 : 0) : (r < 3 ? 255 : 0);
            if (r == 9) alpha = (random() & 1) ? 65 : 64;
            *image->pixelAt(x, y) = alpha << 24 | 0x00FF00u;
        }
    }
    if (onFirstUse)
        image->buildMasksOnFirstUse();
    else
        image->buildMasks();
    return image;
}

// The reference: some frame pixel is solid in both images.
bool bruteForceOverlap(const Image& a, int32_t ax, int32_t ay, const Image& b, int32_t bx, int32_t by) {
    for (int32_t y = 0; y < a.height(); ++y) {
        for (int32_t x = 0; x < a.width(); ++x) {
            const int32_t fx = ax + x - bx, fy = ay + y - by;
            if (fx < 0 || fy < 0 || fx >= b.width() || fy >= b.height()) continue;
            if ((*a.pixelAt(x, y) >> 24) > 64 && (*b.pixelAt(fx, fy) >> 24) > 64) return true;
        }
    }
    return false;
}

TEST(CollisionTest, BoxesSharingOneColumnOrRowOverlap) {
    const Box a{0, 0, 9, 9};
    struct Case {
        Box b;
        bool overlaps;
    };
    const Case cases[] = {
        {{9, 0, 20, 9}, true}, {{10, 0, 20, 9}, false},    {{-5, 9, 0, 12}, true},   {{-5, 10, 0, 12}, false},
        {{2, 2, 3, 3}, true},  {{-10, -10, 20, 20}, true}, {{-3, -3, -1, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Collision::boxesOverlap(a, c.b), c.overlaps) << c.b.left << "," << c.b.top;
        EXPECT_EQ(Collision::boxesOverlap(c.b, a), c.overlaps);
    }
}

// Every relative offset of two masked pictures of awkward widths, horizontal offsets
// covering all eight sub-byte shifts on both sides, against the per-pixel reference.
// The second picture's masks are built by the first test that needs them, as loaded
// frames' are.
TEST(CollisionTest, PixelExactTestMatchesPerPixelOverlapAtEveryOffset) {
    Image* a = blobImage(21, 9, 1);
    Image* b = blobImage(13, 11, 7, true);
    EXPECT_EQ(b->masks[0], nullptr);
    Sprite sa(a), sb(b);
    sa.ownsImage = sb.ownsImage = true;
    sa.pixelExact = sb.pixelExact = true;
    sa.setPosition(50, 50, 0);
    int hits = 0, misses = 0;
    for (int32_t dy = -12; dy <= 12; ++dy) {
        for (int32_t dx = -16; dx <= 24; ++dx) {
            sb.setPosition(float(50 + dx), float(50 + dy), 0);
            const bool expected =
                bruteForceOverlap(*a, 50 - a->hotX, 50 - a->hotY, *b, 50 + dx - b->hotX, 50 + dy - b->hotY);
            ASSERT_EQ(Collision::pairCollides(sa, sb), expected) << "dx " << dx << " dy " << dy;
            ASSERT_EQ(Collision::pairCollides(sb, sa), expected) << "dx " << dx << " dy " << dy;
            (expected ? hits : misses)++;
        }
    }
    EXPECT_NE(b->masks[0], nullptr);
    // Both answers occur often, so the table above really tests something.
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

TEST(CollisionTest, SlidingFindsTheFirstTouchingColumnAtEveryShift) {
    // A 1-pixel-wide solid column slides towards the left edge of a solid block whose
    // left part is clear; they first touch exactly where the pixels meet.
    for (int32_t clearColumns = 0; clearColumns < 8; ++clearColumns) {
        auto* block = new Image(16, 4);
        block->fill(Solid);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < clearColumns; ++x) *block->pixelAt(x, y) = 0;
        block->buildMasks();
        auto* bar = new Image(1, 4);
        bar->fill(Solid);
        bar->buildMasks();
        Sprite blockSprite(block), barSprite(bar);
        blockSprite.ownsImage = barSprite.ownsImage = true;
        blockSprite.pixelExact = barSprite.pixelExact = true;
        blockSprite.setPosition(108, 2, 0);  // top-left (100, 0)
        int32_t firstTouch = -1;
        for (int32_t x = 90; x < 120 && firstTouch < 0; ++x) {
            barSprite.setPosition(float(x), 2, 0);  // 1-pixel bar: hot spot 0
            if (Collision::pairCollides(blockSprite, barSprite)) firstTouch = x;
        }
        EXPECT_EQ(firstTouch, 100 + clearColumns) << clearColumns;
    }
}

TEST(CollisionTest, BoxesDecideWhenEitherSideIsNotPixelExactOrHasNoMasks) {
    Image* a = new Image(8, 8);  // all clear: no pixel could ever touch
    a->buildMasks();
    Image* b = new Image(8, 8);
    b->buildMasks();
    Sprite sa(a), sb(b);
    sa.ownsImage = sb.ownsImage = true;
    sa.setPosition(10, 10, 0);
    sb.setPosition(17, 10, 0);  // boxes share column 13
    sa.pixelExact = true;
    EXPECT_TRUE(Collision::pairCollides(sa, sb));
    sb.pixelExact = true;
    EXPECT_FALSE(Collision::pairCollides(sa, sb));
    b->discardDerived();  // no masks on one side: the boxes decide again
    EXPECT_TRUE(Collision::pairCollides(sa, sb));
    sb.setPosition(18, 10, 0);
    EXPECT_FALSE(Collision::pairCollides(sa, sb));
}

TEST(CollisionTest, HitBoxComesFromTheImageBounds) {
    Image* image = new Image(10, 10);
    image->boundLeft = 4;
    image->boundRight = 5;
    Sprite sprite(image);
    sprite.ownsImage = true;
    sprite.setPosition(100, 100, 0);
    sprite.refreshBounds();
    EXPECT_EQ(sprite.hitBox.left, 99);
    EXPECT_EQ(sprite.hitBox.right, 100);
    EXPECT_EQ(sprite.hitBox.top, 95);
    EXPECT_EQ(sprite.hitBox.bottom, 104);
    EXPECT_EQ(sprite.imageRect.left, 95);
    EXPECT_EQ(sprite.imageRect.right, 104);
    // Bounds are stale only after a move or a picture change.
    sprite.position.x = 0;
    sprite.px = 0;
    sprite.refreshBounds();
    EXPECT_EQ(sprite.hitBox.left, 99);
}

// Counts onCollision calls.
class CountingSprite : public Sprite {
public:
    using Sprite::Sprite;
    void onCollision(DisplayObject* other) override {
        ++calls;
        Sprite::onCollision(other);
    }
    int calls = 0;
};

class CollisionPassTest : public ::testing::Test {
protected:
    CountingSprite* addSprite(int32_t group, float x) {
        auto* sprite = new CountingSprite(&image);
        sprite->group = group;
        sprite->setPosition(x, 10, 0);
        scene.add(sprite);
        return sprite;
    }
    void run() {
        scene.update();  // joins (the first update after construction only ends the hold)
        scene.update();
    }

    Image image{10, 10};
    Scene scene;
};

TEST_F(CollisionPassTest, AllZeroMatrixTestsNothing) {
    CountingSprite* a = addSprite(0, 10);
    CountingSprite* b = addSprite(0, 12);
    run();
    EXPECT_EQ(a->calls + b->calls, 0);
    EXPECT_FALSE(a->hit);
}

TEST_F(CollisionPassTest, SameGroupPairIsFoundTwice) {
    ASSERT_TRUE(scene.setCollision(1, 1, true));
    EXPECT_EQ(scene.collisionMatrix[1], 1u << 1);
    CountingSprite* a = addSprite(1, 10);
    CountingSprite* b = addSprite(1, 12);
    run();
    EXPECT_EQ(a->calls, 2);
    EXPECT_EQ(b->calls, 2);
    EXPECT_EQ(a->hitGroups, 1u << 1);
    EXPECT_TRUE(a->hit);
    EXPECT_TRUE(b->hit);
}

TEST_F(CollisionPassTest, PairOfTwoGroupsIsFoundOnceAndHitGroupsIsPerUpdate) {
    ASSERT_TRUE(scene.setCollision(1, 0, true));  // stored in entry 0
    EXPECT_EQ(scene.collisionMatrix[0], 1u << 1);
    CountingSprite* a = addSprite(0, 10);
    CountingSprite* b = addSprite(1, 12);
    run();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(a->hitGroups, 1u << 1);
    EXPECT_EQ(b->hitGroups, 1u << 0);
    b->setPosition(100, 10, 0);
    scene.update();
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(a->hitGroups, 0u);
    EXPECT_TRUE(a->hit);  // nothing clears it
}

TEST_F(CollisionPassTest, BitsBelowTheEntrysOwnGroupAskForNothing) {
    scene.collisionMatrix[1] = 1u << 0;
    scene.collisionMatrix[2] = 0xFFFF0000u;  // beyond group 15: ignored
    CountingSprite* a = addSprite(0, 10);
    CountingSprite* b = addSprite(1, 12);
    addSprite(2, 12);
    run();
    EXPECT_EQ(a->calls + b->calls, 0);
}

TEST_F(CollisionPassTest, KillOnHitDiesInTheSameUpdateAndLeavesAtTheNext) {
    scene.setCollision(0, 0, true);
    CountingSprite* a = addSprite(0, 10);
    addSprite(0, 12);
    a->killOnHit = true;
    run();
    EXPECT_TRUE(a->dead);
    EXPECT_EQ(scene.kindGroupTable[1][0].count, 2);
    scene.update();
    EXPECT_EQ(scene.kindGroupTable[1][0].count, 1);
}

TEST_F(CollisionPassTest, OnlyCollidableSpritesTakePart) {
    scene.setCollision(0, 0, true);
    CountingSprite* a = addSprite(0, 10);
    CountingSprite* b = addSprite(0, 12);
    b->collidable = false;
    auto* backdrop = new Backdrop(&image);
    backdrop->collidable = true;
    scene.add(backdrop);
    auto* text = new TextObject;
    text->collidable = true;
    scene.add(text);
    // An object filed as a sprite that is not one is passed over.
    auto* impostor = new ImageObject(&image);
    impostor->kind = DisplayObject::KindSprite;
    impostor->collidable = true;
    impostor->setPosition(10, 10, 0);
    scene.add(impostor);
    run();
    EXPECT_EQ(a->calls + b->calls, 0);
}

TEST_F(CollisionPassTest, SetCollisionKeepsToTheSixteenGroups) {
    EXPECT_FALSE(scene.setCollision(0, 16, true));
    EXPECT_FALSE(scene.setCollision(-1, 3, true));
    EXPECT_TRUE(scene.setCollision(15, 3, true));
    EXPECT_EQ(scene.collisionMatrix[3], 1u << 15);
    EXPECT_TRUE(scene.setCollision(3, 15, false));
    EXPECT_EQ(scene.collisionMatrix[3], 0u);
}

}  // namespace
