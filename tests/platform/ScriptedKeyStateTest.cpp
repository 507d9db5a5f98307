/*
 * Checks the scripted keyboard against the read rules of an async key state, and the scripted
 * platform's hold on the service table. The key tests build their own ScriptedKeyState, act on it
 * with press, release or tap, and then judge it by what the reads return. Reading is part of the
 * sequence, because a read uses up the pending press. The last test nests two ScriptedPlatform
 * objects and follows services() as their scopes open and close.
 */
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/VirtualKeys.h"
#include "platform/scripted/ScriptedKeyState.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

constexpr int16_t Down = ScriptedKeyState::DownBit;
constexpr int16_t Pressed = ScriptedKeyState::PressedBit;

// One script step: an action on key A, then the value of a read.
enum class Act { None, Press, Release, Tap };
struct KeyStep {
    Act act;
    int16_t expected;
};

// Act::None leaves the key alone, so that a step can show what a second read returns with nothing
// new in between.
void apply(ScriptedKeyState& keys, Act act) {
    switch (act) {
    case Act::Press:
        keys.press('A');
        break;
    case Act::Release:
        keys.release('A');
        break;
    case Act::Tap:
        keys.tap('A');
        break;
    case Act::None:
        break;
    }
}

// The rows depend on each other, since one key object runs through the whole script. Press reads
// Down and Pressed, the next read only Down, and the release then reads 0 because the press was
// already consumed. A Tap has had no read in between, so Pressed survives it.
TEST(ScriptedKeyState, ReadsFollowAsyncKeyStateRules) {
    const KeyStep script[] = {
        {Act::None, 0},                         // never touched
        {Act::Press, int16_t(Down | Pressed)},  // went down since the last read
        {Act::None, Down},                      // still down; the read cleared bit 0
        {Act::Press, Down},                     // pressing a held key is no new press
        {Act::Release, 0},                      // up, nothing pending
        {Act::Tap, Pressed},                    // down and up between reads
        {Act::None, 0},
        {Act::Press, int16_t(Down | Pressed)},
        {Act::Release, 0},
    };
    ScriptedKeyState keys;
    int index = 0;
    for (const KeyStep& step : script) {
        apply(keys, step.act);
        // One read per step: an extra read here would clear Pressed and change what the following
        // rows see.
        EXPECT_EQ(keys.asyncKeyState('A'), step.expected) << "step " << index;
        ++index;
    }
}

TEST(ScriptedKeyState, PressThenReleaseBeforeTheReadStillCountsAsHeld) {
    ScriptedKeyState keys;
    keys.press(vk::Return);
    keys.release(vk::Return);
    // The key is already up, but the unread press still makes the first read non-zero; that read
    // consumes it, so the second gives 0.
    EXPECT_NE(keys.asyncKeyState(vk::Return), 0);
    EXPECT_EQ(keys.asyncKeyState(vk::Return), 0);
}

TEST(ScriptedKeyState, ReadingOneKeyLeavesOthersPending) {
    ScriptedKeyState keys;
    keys.tap(vk::Left);
    keys.tap(vk::Right);
    // Both taps come before the first read. If a read cleared more than its own key, Right would
    // give 0 below. The count is per key too: two reads are made, one of them of Left.
    EXPECT_EQ(keys.asyncKeyState(vk::Left), Pressed);
    EXPECT_EQ(keys.asyncKeyState(vk::Right), Pressed);
    EXPECT_EQ(keys.readCount(vk::Left), 1u);
}

TEST(ScriptedKeyState, OutOfRangeKeysReadZero) {
    ScriptedKeyState keys;
    keys.press(-1);
    keys.press(300);
    EXPECT_EQ(keys.asyncKeyState(-1), 0);
    EXPECT_EQ(keys.asyncKeyState(300), 0);
    EXPECT_EQ(keys.unshiftedChar(256), 0u);
}

struct CharCase {
    int key;
    uint32_t expected;
};

TEST(ScriptedKeyState, SwedishLayoutMapsKeysToUnshiftedCharacters) {
    const CharCase cases[] = {
        {'A', 'A'},       {'Z', 'Z'},     {'0', '0'},    {'9', '9'},  {0xDD, 0xC5},  // Å
        {0xDE, 0xC4},                                                                // Ä
        {0xC0, 0xD6},                                                                // Ö
        {0xBB, '+'},      {0xBC, ','},    {0xBD, '-'},   {0xBE, '.'}, {0xBF, '\''}, {vk::Back, 8},
        {vk::Space, ' '}, {vk::Shift, 0}, {vk::Left, 0}, {vk::F1, 0}, {0xDB, 0xB4},  // dead acute: only the
                                                                                     // low 8 bits cross the
                                                                                     // seam
    };
    ScriptedKeyState keys;
    // The map is the one a new object starts with. Letter keys give the capital's code, and keys
    // that type nothing, such as Shift or F1, give 0.
    for (const CharCase& c : cases) EXPECT_EQ(keys.unshiftedChar(c.key), c.expected) << c.key;
}

TEST(ScriptedKeyState, CharacterMapCanBeReplaced) {
    ScriptedKeyState keys;
    // Clearing must come before setChar, or it would wipe the new entry as well. It empties the
    // letters too, which is why 'A' gives 0 afterwards.
    keys.clearCharMap();
    keys.setChar(0xDE, 0xC6);  // a Danish layout puts Æ there
    EXPECT_EQ(keys.unshiftedChar(0xDE), 0xC6u);
    EXPECT_EQ(keys.unshiftedChar('A'), 0u);
}

TEST(ScriptedPlatform, InstallsItselfAndRestoresThePreviousTable) {
    // A copy, so that it still holds the old pointers while the platforms below change the table.
    Services before = services();
    {
        ScriptedPlatform outer;
        EXPECT_EQ(services().keys, &outer.keys);
        EXPECT_EQ(services().clock, &outer.clock);
        {
            // The inner platform starts its clock at 1234 and hides the outer one until its scope
            // ends; each destructor puts back the table that its constructor found, so the scopes
            // have to close in reverse order.
            ScriptedPlatform inner(1234);
            EXPECT_EQ(services().keys, &inner.keys);
            EXPECT_EQ(services().clock->nowMs(), 1234u);
        }
        EXPECT_EQ(services().keys, &outer.keys);
        EXPECT_EQ(services().sound, &outer.sound);
    }
    EXPECT_EQ(services().keys, before.keys);
    EXPECT_EQ(services().clock, before.clock);
}

}  // namespace
