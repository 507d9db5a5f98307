#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "app/KeyboardDevice.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

// A keyboard that has already spent the ignored poll that follows its reset.
class KeyboardPoll : public ::testing::Test {
protected:
    void SetUp() override { poll(); }

    // One step as the runner takes it: the events since the last step, then the poll.
    void poll() {
        platform.input.beginStep();
        keyboard.poll();
    }

    void hold(std::initializer_list<int> keys) {
        for (int k : keys) platform.keys.press(k);
    }
    void let(std::initializer_list<int> keys) {
        for (int k : keys) platform.keys.release(k);
    }

    // Declared before the keyboard, so it is constructed first and destroyed last; the keyboard is
    // not handed the platform, yet its polls see the keys pressed here.
    ScriptedPlatform platform;
    KeyboardDevice keyboard;
};

// One poll of a sequence: keys pressed and released before it, and what it yields.
struct ArrowPoll {
    // Presses are applied before releases, so a key listed in both would end up released.
    std::vector<int> press;
    std::vector<int> release;
    int horizontal;
    int horizontalPressed;
    int vertical;
    int verticalPressed;
};

// In the table right and down are 1, left and up are -1. The pressed values are nonzero only at
// the poll where an arrow goes down: releasing left while right is held brings horizontal back to
// 1 with horizontalPressed 0.
struct ArrowCase {
    const char* name;
    std::vector<ArrowPoll> polls;
};

TEST_F(KeyboardPoll, MostRecentlyPressedArrowWinsOnEachAxis) {
    const ArrowCase cases[] = {
        {"right then left, release left",
         {{{vk::Right}, {}, 1, 1, 0, 0}, {{vk::Left}, {}, -1, -1, 0, 0}, {{}, {vk::Left}, 1, 0, 0, 0}}},
        {"left held, right released and pressed again",
         {{{vk::Right}, {}, 1, 1, 0, 0},
          {{vk::Left}, {}, -1, -1, 0, 0},
          {{}, {vk::Right}, -1, 0, 0, 0},
          {{vk::Right}, {}, 1, 1, 0, 0}}},
        {"left and right at one poll", {{{vk::Left, vk::Right}, {}, -1, -1, 0, 0}}},
        {"up and down at one poll", {{{vk::Up, vk::Down}, {}, 0, 0, -1, -1}}},
        {"down held, up pressed and released",
         {{{vk::Down}, {}, 0, 0, 1, 1}, {{vk::Up}, {}, 0, 0, -1, -1}, {{}, {vk::Up}, 0, 0, 1, 0}}},
    };
    for (const ArrowCase& c : cases) {
        platform.keys.releaseAll();
        keyboard.reset();
        poll();
        int index = 0;
        for (const ArrowPoll& p : c.polls) {
            for (int k : p.press) platform.keys.press(k);
            for (int k : p.release) platform.keys.release(k);
            poll();
            EXPECT_EQ(keyboard.horizontal, p.horizontal) << c.name << ", poll " << index;
            EXPECT_EQ(keyboard.horizontalPressed, p.horizontalPressed) << c.name << ", poll " << index;
            EXPECT_EQ(keyboard.vertical, p.vertical) << c.name << ", poll " << index;
            EXPECT_EQ(keyboard.verticalPressed, p.verticalPressed) << c.name << ", poll " << index;
            ++index;
        }
    }
}

TEST_F(KeyboardPoll, BothArrowsAtOnePollEnterPressOrderRightThenLeft) {
    hold({vk::Left, vk::Right});
    poll();
    EXPECT_EQ(keyboard.pressOrder[0], vk::Left);
    EXPECT_EQ(keyboard.pressOrder[1], vk::Right);
    EXPECT_EQ(keyboard.pressOrder[2], 0);
    EXPECT_EQ(keyboard.leftRecency, 0);
    EXPECT_EQ(keyboard.rightRecency, 1);
    EXPECT_EQ(keyboard.upRecency, KeyboardDevice::NotHeld);
}

// Diagonals: the keys in press order (one poll each) and the resolved codes.
struct DiagonalCase {
    // The eight-way codes run clockwise from right: 0 right, 2 down, 4 left, 6 up, with the odd
    // codes between them as diagonals; the four-way codes are 0 to 3 in the same order. First is
    // the newer key: down then right gives 1, made of 0 and 2, or 0 and 1 in four-way codes. -1
    // means no direction.
    std::vector<int> order;
    int direction8;
    int first;
    int second;
    int direction4;
    int direction4Second;
};

TEST_F(KeyboardPoll, DiagonalsGiveEightWayCodesWithTheirComponents) {
    const DiagonalCase cases[] = {
        {{vk::Down, vk::Right}, 1, 0, 2, 0, 1},
        {{vk::Right, vk::Down}, 1, 2, 0, 1, 0},
        {{vk::Down, vk::Left}, 3, 4, 2, 2, 1},
        {{vk::Left, vk::Down}, 3, 2, 4, 1, 2},
        {{vk::Up, vk::Right}, 7, 0, 6, 0, 3},
        {{vk::Right, vk::Up}, 7, 6, 0, 3, 0},
        {{vk::Left, vk::Up}, 5, 6, 4, 3, 2},
        {{vk::Up, vk::Left}, 5, 4, 6, 2, 3},
        {{vk::Right}, 0, -1, -1, 0, -1},
        {{vk::Down}, 2, -1, -1, 1, -1},
        {{vk::Left}, 4, -1, -1, 2, -1},
        {{vk::Up}, 6, -1, -1, 3, -1},
        {{}, -1, -1, -1, -1, -1},
    };
    for (const DiagonalCase& c : cases) {
        platform.keys.releaseAll();
        keyboard.reset();
        poll();
        for (int k : c.order) {
            platform.keys.press(k);
            poll();
        }
        if (c.order.empty()) poll();
        SCOPED_TRACE(testing::Message() << "first key " << (c.order.empty() ? 0 : c.order[0]));
        EXPECT_EQ(keyboard.direction8, c.direction8);
        EXPECT_EQ(keyboard.direction8First, c.first);
        EXPECT_EQ(keyboard.direction8Second, c.second);
        EXPECT_EQ(keyboard.direction4, c.direction4);
        EXPECT_EQ(keyboard.direction4Second, c.direction4Second);
    }
}

TEST_F(KeyboardPoll, SpaceHeldOverManyPollsReportsOnePress) {
    hold({vk::Space});
    int presses = 0;
    for (int i = 0; i < 10; ++i) {
        poll();
        presses += keyboard.primaryPressed;
        EXPECT_EQ(keyboard.primaryDown, 1);
    }
    EXPECT_EQ(presses, 1);
    let({vk::Space});
    poll();
    EXPECT_EQ(keyboard.primaryDown, 0);
    hold({vk::Space});
    poll();
    EXPECT_EQ(keyboard.primaryPressed, 1);
}

TEST_F(KeyboardPoll, TapBetweenPollsCountsAsHeldForThatPoll) {
    platform.keys.tap(vk::Return);
    poll();
    EXPECT_EQ(keyboard.secondaryPressed, 1);
    EXPECT_EQ(keyboard.secondaryDown, 1);
    poll();
    EXPECT_EQ(keyboard.secondaryDown, 0);
}

TEST_F(KeyboardPoll, AnotherWindowInFrontChangesNothing) {
    hold({vk::Right});
    poll();
    keyboard.reset();
    platform.foreground.setForeground(false);
    const uint32_t readsBefore = platform.keys.readCount(vk::Space);
    hold({vk::Space, vk::Left});
    poll();
    EXPECT_EQ(keyboard.deadPolls, 1);
    EXPECT_EQ(keyboard.primaryDown, 0);
    EXPECT_EQ(keyboard.horizontal, 0);
    EXPECT_EQ(platform.keys.readCount(vk::Space), readsBefore);  // the key keeps its press
}

// Enter held across the reset went down in the screen before; it is no press in this
// one (the arrows, read as held keys, are pressed again).
TEST_F(KeyboardPoll, ResetIgnoresOnePollAndEnterHeldAcrossItIsNoNewPress) {
    hold({vk::Return, vk::Right});
    poll();
    ASSERT_EQ(keyboard.secondaryPressed, 1);
    ASSERT_EQ(keyboard.horizontal, 1);

    keyboard.reset();
    EXPECT_EQ(keyboard.deadPolls, 1);
    EXPECT_EQ(keyboard.pressOrder[0], 0);
    poll();  // the ignored poll
    EXPECT_EQ(keyboard.deadPolls, 0);
    EXPECT_EQ(keyboard.secondaryDown, 0);
    EXPECT_EQ(keyboard.secondaryPressed, 0);
    EXPECT_EQ(keyboard.horizontal, 0);
    EXPECT_EQ(keyboard.direction4, -1);

    poll();
    EXPECT_EQ(keyboard.secondaryPressed, 0);
    EXPECT_EQ(keyboard.horizontalPressed, 1);
    EXPECT_EQ(keyboard.pressOrder[0], vk::Right);
    let({vk::Return});
    hold({vk::Return});
    poll();
    EXPECT_EQ(keyboard.secondaryPressed, 1);
}

// Two presses between two polls are two presses to the question entry; to the device
// they are one press in that step. A shortcut (Ctrl held) is none.
TEST_F(KeyboardPoll, PressesBetweenPollsComeFromTheEvents) {
    platform.keys.tap(vk::Space);
    platform.keys.tap(vk::Space);
    poll();
    EXPECT_EQ(keyboard.primaryPressed, 1);
    EXPECT_EQ(keyboard.primaryDown, 1);
    poll();
    EXPECT_EQ(keyboard.primaryPressed, 0);
    EXPECT_EQ(keyboard.primaryDown, 0);
    hold({vk::Control});
    platform.keys.tap(vk::Return);
    poll();
    EXPECT_EQ(keyboard.secondaryPressed, 0);
}

TEST_F(KeyboardPoll, IgnoredPollDiscardsPressesMadeBeforeIt) {
    keyboard.reset();
    platform.keys.tap(vk::Space);
    poll();  // ignored, but it reads Space
    poll();
    EXPECT_EQ(keyboard.primaryPressed, 0);
}

TEST(KeyboardDevice, StartsAsAKeyboardWaitingForOneIgnoredPoll) {
    KeyboardDevice keyboard;
    EXPECT_FALSE(keyboard.isPointer);
    EXPECT_EQ(keyboard.deadPolls, 1);
    EXPECT_EQ(keyboard.direction8, -1);
    EXPECT_EQ(keyboard.rightRecency, KeyboardDevice::NotHeld);
}

}  // namespace
