#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/InputEvents.h"
#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

namespace {

using Edge = KeyTable::Edge;

constexpr int16_t DownAndPressed = static_cast<int16_t>(0x8001);
constexpr int16_t Down = static_cast<int16_t>(0x8000);
constexpr int16_t PressedOnly = 1;

// X11 keycodes of a few ISO keyboard positions.
constexpr uint32_t KeyA = 38;
constexpr uint32_t RightOfL = 47;
constexpr uint32_t TwoRightOfL = 48;
constexpr uint32_t RightOfP = 34;
constexpr uint32_t LeftShift = 50;
constexpr uint32_t RightShift = 62;

TEST(KeyTable, PressReadRelease) {
    KeyTable keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
    EXPECT_EQ(Down, keys.asyncKeyState(0x41));
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

TEST(KeyTable, APressBetweenReadsIsNotLost) {
    KeyTable keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(PressedOnly, keys.asyncKeyState(0x41));
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

// The key-down events of one step, as (virtual key, unshifted, typed, modifiers).
std::vector<InputEvent> downs(InputEvents& events) {
    events.beginStep();
    std::vector<InputEvent> found;
    for (const InputEvent& e : events.step()) {
        if (e.kind == InputEvent::Kind::KeyDown) found.push_back(e);
    }
    return found;
}

// Every press and release goes on as an event when it arrives, in order: two presses
// of one key between two reads are two events; the repeat of a held key says so; a
// lost focus lets go of the keys held.
TEST(KeyTable, EveryPressAndReleaseIsAnEventInOrder) {
    InputEvents events;
    KeyTable keys(&events);
    keys.characterKey(KeyA, U'a', U'a', Edge::Press, InputEvent::ShiftHeld);
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);  // the keyboard's repeat
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.focusLost();
    events.beginStep();
    const std::vector<InputEvent>& step = events.step();
    using K = InputEvent::Kind;
    const std::vector<std::pair<K, int>> expected = {{K::KeyDown, 'A'}, {K::KeyUp, 'A'}, {K::KeyDown, 'A'},
                                                     {K::KeyDown, 'A'}, {K::KeyDown, vk::Shift}};
    ASSERT_GE(step.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, step[i].kind) << i;
        EXPECT_EQ(expected[i].second, step[i].virtualKey) << i;
    }
    EXPECT_EQ(InputEvent::ShiftHeld, step[0].modifiers);
    EXPECT_EQ(0, step[2].modifiers);
    EXPECT_EQ(InputEvent::Repeat, step[3].modifiers);
    // The focus went: both keys held come up.
    ASSERT_EQ(expected.size() + 2, step.size());
    EXPECT_EQ(K::KeyUp, step[5].kind);
    EXPECT_EQ(K::KeyUp, step[6].kind);
    EXPECT_EQ(0, keys.asyncKeyState('A') & 0x8000);
}

TEST(KeyTable, ReadingOneKeyLeavesTheOthers) {
    KeyTable keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.characterKey(39, U's', U's', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x53));
}

TEST(KeyTable, AutoRepeatPressesAgain) {
    KeyTable keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.asyncKeyState(0x41);
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
}

TEST(KeyTable, FocusLossLetsGoOfEverything) {
    KeyTable keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.focusLost();
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
    EXPECT_EQ(0, keys.asyncKeyState(vk::Shift));
    // The release that arrives later, if any, changes nothing.
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

TEST(KeyTable, OutOfRangeKeysAreQuiet) {
    KeyTable keys;
    EXPECT_EQ(0, keys.asyncKeyState(-1));
    EXPECT_EQ(0, keys.asyncKeyState(256));
    EXPECT_EQ(0u, keys.unshiftedChar(300));
}

struct CharacterCase {
    char32_t typed;
    int virtualKey;
    uint32_t unshifted;
};

// On a fresh table, each on its own key.
const CharacterCase CharacterCases[] = {
    {U'a', 0x41, 'A'},  {U'z', 0x5A, 'Z'},  {U'0', 0x30, '0'},  {U'7', 0x37, '7'},   {U'å', 0xDD, 0xC5},
    {U'ä', 0xDE, 0xC4}, {U'ö', 0xC0, 0xD6}, {U'æ', 0xC0, 0xC6}, {U'ø', 0xDE, 0xD8},  {U'+', 0xBB, '+'},
    {U',', 0xBC, ','},  {U'-', 0xBD, '-'},  {U'.', 0xBE, '.'},  {U'\'', 0xBF, '\''}, {U' ', 0x20, ' '},
};

TEST(KeyTable, CharactersGetTheNordicVirtualKeys) {
    for (const CharacterCase& c : CharacterCases) {
        KeyTable keys;
        EXPECT_TRUE(keys.characterKey(100, c.typed, c.typed, Edge::Press)) << int(c.typed);
        EXPECT_EQ(DownAndPressed, keys.asyncKeyState(c.virtualKey)) << int(c.typed);
        EXPECT_EQ(c.unshifted, keys.unshiftedChar(c.virtualKey)) << int(c.typed);
    }
}

TEST(KeyTable, KeysTypingNothingOrCharactersOutsideTheCodePageAreIgnored) {
    for (char32_t c : {U'ж', U'\t', char32_t(0x7F), char32_t(0x85), char32_t(0)}) {
        KeyTable keys;
        EXPECT_FALSE(keys.characterKey(100, c, c, Edge::Press));
        for (int k = 0; k < 256; ++k) EXPECT_EQ(0, keys.asyncKeyState(k)) << int(c);
    }
}

// The US layout's punctuation has no Nordic key: each physical key gets a spare one of
// its own that keeps its character.
TEST(KeyTable, CharactersWithoutANordicKeyGetSpareKeysOfTheirOwn) {
    KeyTable keys;
    const char32_t us[] = {U'`', U'=', U'[', U']', U'\\', U';', U'/', U'§', U'<'};
    std::vector<int> seen;
    for (size_t i = 0; i < std::size(us); ++i) {
        const uint32_t keycode = 200 + uint32_t(i);
        ASSERT_TRUE(keys.characterKey(keycode, us[i], us[i], Edge::Press)) << int(us[i]);
        keys.characterKey(keycode, us[i], us[i], Edge::Release);
        int found = 0;
        for (int k = 0xBA; k < 256; ++k) {
            if (keys.asyncKeyState(k) & 1) found = k;
        }
        ASSERT_NE(0, found) << int(us[i]);
        EXPECT_EQ(uint32_t(us[i]), keys.unshiftedChar(found));
        for (int earlier : seen) EXPECT_NE(earlier, found) << int(us[i]);
        seen.push_back(found);
    }
}

TEST(KeyTable, EachPressCarriesWhatItTyped) {
    InputEvents events;
    KeyTable keys(&events);
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.characterKey(RightOfP, U'å', U'Å', Edge::Press);
    keys.characterKey(RightOfP, U'å', U'Å', Edge::Release);
    keys.namedKey(LeftShift, "Shift_L", Edge::Release);
    // AltGr on the ä key of a Swedish layout types æ; the key stays the ä key.
    keys.characterKey(TwoRightOfL, U'ä', U'æ', Edge::Press);
    // AltGr with e types the euro sign, which the code page has at 0x80.
    keys.characterKey(26, U'e', U'€', Edge::Press);
    const std::vector<InputEvent> pressed = downs(events);
    ASSERT_EQ(4u, pressed.size());
    EXPECT_EQ(0xDD, pressed[1].virtualKey);
    EXPECT_EQ(0xC5u, pressed[1].unshifted);
    EXPECT_EQ(0xC5u, pressed[1].typed);
    EXPECT_EQ(0xDE, pressed[2].virtualKey);
    EXPECT_EQ(0xC4u, pressed[2].unshifted);
    EXPECT_EQ(0xE6u, pressed[2].typed);
    EXPECT_EQ('E', pressed[3].virtualKey);
    EXPECT_EQ(0x80u, pressed[3].typed);
}

// An input tool maps a spare key to the character for one press and takes the mapping
// back at once: the key then goes by the character the press typed.
TEST(KeyTable, AKeyWithoutUnshiftedCharacterGoesByWhatItTyped) {
    InputEvents events;
    KeyTable keys(&events);
    constexpr uint32_t SpareKeycode = 8;
    for (char32_t c : {U'æ', U'ø', U'Ö', U'?'}) {
        ASSERT_TRUE(keys.characterKey(SpareKeycode, c, c, Edge::Press));
        keys.characterKey(SpareKeycode, 0, 0, Edge::Release);
        const std::vector<InputEvent> pressed = downs(events);
        ASSERT_EQ(1u, pressed.size()) << int(c);
        EXPECT_NE(0u, pressed[0].typed) << int(c);
        EXPECT_EQ(0, keys.asyncKeyState(pressed[0].virtualKey) & 0x8000) << "released";
    }
    keys.characterKey(SpareKeycode, 0, U'1', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState('1'));
}

// Quicker than the game steps (a word an on-screen keyboard completes), the tool puts
// one character after another on the same spare keycode: each press is its own event,
// in order, and the keys it takes are taken again in the next word.
TEST(KeyTable, CharactersOnOneSpareKeycodeBetweenTwoStepsAreAllKept) {
    InputEvents events;
    KeyTable keys(&events);
    constexpr uint32_t SpareKeycode = 8;
    const char32_t word[] = {U'ä', U'ø', U'ö', U'é', U'æ'};
    const std::vector<uint32_t> expected = {0xC4, 0xD8, 0xD6, 0xC9, 0xC6};
    for (int round = 0; round < 40; ++round) {
        for (char32_t c : word) {
            ASSERT_TRUE(keys.characterKey(SpareKeycode, c, c, Edge::Press));
            keys.characterKey(SpareKeycode, 0, 0, Edge::Release);
        }
        std::vector<uint32_t> typed;
        for (const InputEvent& e : downs(events)) typed.push_back(e.unshifted);
        ASSERT_EQ(expected, typed) << "round " << round;
    }
}

TEST(KeyTable, WindowsAnswersBeforeAnyKey) {
    KeyTable keys;
    EXPECT_EQ(uint32_t('Q'), keys.unshiftedChar(0x51));
    EXPECT_EQ(8u, keys.unshiftedChar(vk::Back));
    EXPECT_EQ(13u, keys.unshiftedChar(vk::Return));
    EXPECT_EQ(0u, keys.unshiftedChar(vk::Shift));
    EXPECT_EQ(0u, keys.unshiftedChar(vk::F1));
    EXPECT_EQ(0xD6u, keys.unshiftedChar(0xC0));
}

TEST(KeyTable, NamedKeys) {
    struct Case {
        const char* name;
        int virtualKey;
    };
    for (Case c : {Case{"Return", vk::Return}, Case{"KP_Enter", vk::Return}, Case{"BackSpace", vk::Back},
                   Case{"Shift_L", vk::Shift}, Case{"Shift_R", vk::Shift}, Case{"space", vk::Space},
                   Case{"Left", vk::Left}, Case{"Up", vk::Up}, Case{"Right", vk::Right},
                   Case{"Down", vk::Down}, Case{"F1", vk::F1}}) {
        KeyTable keys;
        EXPECT_TRUE(keys.namedKey(9, c.name, Edge::Press)) << c.name;
        EXPECT_EQ(DownAndPressed, keys.asyncKeyState(c.virtualKey)) << c.name;
        keys.namedKey(9, c.name, Edge::Release);
        EXPECT_EQ(0, keys.asyncKeyState(c.virtualKey)) << c.name;
    }
    KeyTable keys;
    EXPECT_FALSE(keys.namedKey(9, "Hyper_L", Edge::Press));
    EXPECT_FALSE(keys.namedKey(9, nullptr, Edge::Press));
}

TEST(KeyTable, EitherShiftHoldsShift) {
    KeyTable keys;
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.namedKey(RightShift, "Shift_R", Edge::Press);
    keys.namedKey(LeftShift, "Shift_L", Edge::Release);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(vk::Shift));
    keys.namedKey(RightShift, "Shift_R", Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(vk::Shift));
}

TEST(KeyTable, ReleaseMatchesThePressAfterALayoutSwitch) {
    KeyTable keys;
    keys.characterKey(RightOfL, U'ö', U'ö', Edge::Press);
    keys.characterKey(RightOfL, U'æ', U'æ', Edge::Release);
    keys.asyncKeyState(0xC0);
    EXPECT_EQ(0, keys.asyncKeyState(0xC0));
}

// What the question entry relies on: the key that was pressed is found by its virtual
// key, and that key's unshifted character is the character typed.
uint32_t typeOnce(KeyTable& keys, uint32_t keycode, char32_t c) {
    keys.characterKey(keycode, c, c, Edge::Press);
    keys.characterKey(keycode, c, c, Edge::Release);
    std::vector<int> pressed;
    for (int k = 8; k < 256; ++k) {
        if (keys.asyncKeyState(k) & 1) pressed.push_back(k);
    }
    if (pressed.size() != 1) return 0;
    return keys.unshiftedChar(pressed[0]);
}

struct LayoutKey {
    uint32_t keycode;
    char32_t typed;
    uint32_t expected;  // upper-case Latin-1
};

const std::vector<std::vector<LayoutKey>> Layouts = {
    // Swedish
    {{RightOfL, U'ö', 0xD6},
     {TwoRightOfL, U'ä', 0xC4},
     {RightOfP, U'å', 0xC5},
     {20, U'+', '+'},
     {59, U',', ','},
     {60, U'.', '.'},
     {61, U'-', '-'},
     {51, U'\'', '\''}},
    // Danish
    {{RightOfL, U'æ', 0xC6},
     {TwoRightOfL, U'ø', 0xD8},
     {RightOfP, U'å', 0xC5},
     {20, U'+', '+'},
     {51, U'\'', '\''}},
    // Norwegian
    {{RightOfL, U'ø', 0xD8},
     {TwoRightOfL, U'æ', 0xC6},
     {RightOfP, U'å', 0xC5},
     {20, U'+', '+'},
     {51, U'\'', '\''}},
    // A layout with both æ and ö on their own keys
    {{RightOfL, U'æ', 0xC6}, {TwoRightOfL, U'ö', 0xD6}, {RightOfP, U'ø', 0xD8}, {20, U'ä', 0xC4}},
    // US: letters and the apostrophe on its own key
    {{KeyA, U'a', 'A'}, {TwoRightOfL, U'\'', '\''}, {20, U'-', '-'}},
};

TEST(KeyTable, TypedCharactersRoundTripOnEveryLayout) {
    KeyTable keys;  // one table through all layouts, as when the user switches
    for (int round = 0; round < 2; ++round) {
        for (size_t layout = 0; layout < Layouts.size(); ++layout) {
            for (const LayoutKey& key : Layouts[layout]) {
                EXPECT_EQ(key.expected, typeOnce(keys, key.keycode, key.typed))
                    << "layout " << layout << " char " << int(key.typed);
            }
        }
    }
}

TEST(KeyTable, SwitchingToNorwegianGivesItsOwnKeys) {
    KeyTable keys;
    typeOnce(keys, RightOfL, U'ö');
    typeOnce(keys, TwoRightOfL, U'ä');
    keys.characterKey(RightOfL, U'ø', U'ø', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0xC0));
    keys.characterKey(TwoRightOfL, U'æ', U'æ', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0xDE));
    EXPECT_EQ(0xD8u, keys.unshiftedChar(0xC0));
    EXPECT_EQ(0xC6u, keys.unshiftedChar(0xDE));
}

}  // namespace
