#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/linux/LinuxKeyState.h"

namespace {

using Edge = LinuxKeyState::Edge;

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

TEST(LinuxKeyState, PressReadRelease) {
    LinuxKeyState keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
    EXPECT_EQ(Down, keys.asyncKeyState(0x41));
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

TEST(LinuxKeyState, APressBetweenReadsIsNotLost) {
    LinuxKeyState keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(PressedOnly, keys.asyncKeyState(0x41));
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

// The question screen scans every key only when this says a key event came: each kind
// of event must say so once, and an ignored event (a release of a key never pressed, a
// key that types nothing) may say so too, never the other way round.
TEST(LinuxKeyState, PressesArePossibleOnlyAfterAKeyEvent) {
    LinuxKeyState keys;
    EXPECT_TRUE(keys.pressesPossible()) << "nothing is known before the first scan";
    EXPECT_FALSE(keys.pressesPossible());

    const std::vector<std::pair<const char*, void (*)(LinuxKeyState&)>> events = {
        {"character press", [](LinuxKeyState& k) { k.characterKey(KeyA, U'a', U'a', Edge::Press); }},
        {"character release", [](LinuxKeyState& k) { k.characterKey(KeyA, U'a', U'a', Edge::Release); }},
        {"named press", [](LinuxKeyState& k) { k.namedKey(LeftShift, "Shift_L", Edge::Press); }},
        {"named release", [](LinuxKeyState& k) { k.namedKey(LeftShift, "Shift_L", Edge::Release); }},
        {"focus lost", [](LinuxKeyState& k) { k.focusLost(); }},
    };
    for (const auto& [name, event] : events) {
        event(keys);
        EXPECT_TRUE(keys.pressesPossible()) << name;
        EXPECT_FALSE(keys.pressesPossible()) << name << ": asked twice";
    }
    // Reading keys is no key event.
    keys.asyncKeyState(0x41);
    keys.unshiftedChar(0x41);
    EXPECT_FALSE(keys.pressesPossible());
}

TEST(LinuxKeyState, ReadingOneKeyLeavesTheOthers) {
    LinuxKeyState keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.characterKey(39, U's', U's', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x53));
}

TEST(LinuxKeyState, AutoRepeatPressesAgain) {
    LinuxKeyState keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.asyncKeyState(0x41);
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(0x41));
}

TEST(LinuxKeyState, FocusLossLetsGoOfEverything) {
    LinuxKeyState keys;
    keys.characterKey(KeyA, U'a', U'a', Edge::Press);
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.focusLost();
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
    EXPECT_EQ(0, keys.asyncKeyState(vk::Shift));
    // The release that arrives later, if any, changes nothing.
    keys.characterKey(KeyA, U'a', U'a', Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(0x41));
}

TEST(LinuxKeyState, OutOfRangeKeysAreQuiet) {
    LinuxKeyState keys;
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

TEST(LinuxKeyState, CharactersGetTheNordicVirtualKeys) {
    for (const CharacterCase& c : CharacterCases) {
        LinuxKeyState keys;
        EXPECT_TRUE(keys.characterKey(100, c.typed, c.typed, Edge::Press)) << int(c.typed);
        EXPECT_EQ(DownAndPressed, keys.asyncKeyState(c.virtualKey)) << int(c.typed);
        EXPECT_EQ(c.unshifted, keys.unshiftedChar(c.virtualKey)) << int(c.typed);
    }
}

TEST(LinuxKeyState, KeysTypingNothingOrCharactersOutsideTheCodePageAreIgnored) {
    for (char32_t c : {U'ж', U'\t', char32_t(0x7F), char32_t(0x85), char32_t(0)}) {
        LinuxKeyState keys;
        EXPECT_FALSE(keys.characterKey(100, c, c, Edge::Press));
        for (int k = 0; k < 256; ++k) EXPECT_EQ(0, keys.asyncKeyState(k)) << int(c);
    }
}

// The US layout's punctuation has no Nordic key: each physical key gets a spare one of
// its own that keeps its character.
TEST(LinuxKeyState, CharactersWithoutANordicKeyGetSpareKeysOfTheirOwn) {
    LinuxKeyState keys;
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

TEST(LinuxKeyState, ThePressesCharacterIsKeptUntilTheKeyIsRead) {
    LinuxKeyState keys;
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.characterKey(RightOfP, U'å', U'Å', Edge::Press);
    keys.characterKey(RightOfP, U'å', U'Å', Edge::Release);
    keys.namedKey(LeftShift, "Shift_L", Edge::Release);
    EXPECT_EQ(0xC5u, keys.typedChar(0xDD));
    EXPECT_EQ(0xC5u, keys.unshiftedChar(0xDD));
    EXPECT_EQ(PressedOnly, keys.asyncKeyState(0xDD));
    EXPECT_EQ(0u, keys.typedChar(0xDD));
    // AltGr on the ä key of a Swedish layout types æ; the key stays the ä key.
    keys.characterKey(TwoRightOfL, U'ä', U'æ', Edge::Press);
    EXPECT_EQ(0xE6u, keys.typedChar(0xDE));
    EXPECT_EQ(0xC4u, keys.unshiftedChar(0xDE));
    // AltGr with e types the euro sign, which the code page has at 0x80.
    keys.characterKey(26, U'e', U'€', Edge::Press);
    EXPECT_EQ(0x80u, keys.typedChar('E'));
    keys.focusLost();
    EXPECT_EQ(0u, keys.typedChar(0xDE));
    EXPECT_EQ(0u, keys.typedChar(-1));
    EXPECT_EQ(0u, keys.typedChar(256));
}

// An input tool maps a spare key to the character for one press and takes the mapping
// back at once: the key then goes by the character the press typed.
TEST(LinuxKeyState, AKeyWithoutUnshiftedCharacterGoesByWhatItTyped) {
    LinuxKeyState keys;
    constexpr uint32_t SpareKeycode = 8;
    for (char32_t c : {U'æ', U'ø', U'Ö', U'?'}) {
        ASSERT_TRUE(keys.characterKey(SpareKeycode, c, c, Edge::Press));
        keys.characterKey(SpareKeycode, 0, 0, Edge::Release);
        int found = 0;
        for (int k = 8; k < 256; ++k) {
            if (keys.typedChar(k) != 0 && (keys.asyncKeyState(k) & 1)) found = k;
        }
        ASSERT_NE(0, found) << int(c);
        EXPECT_EQ(0, keys.asyncKeyState(found) & 0x8000) << "released";
    }
    keys.characterKey(SpareKeycode, 0, U'1', Edge::Press);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState('1'));
}

// Quicker than the game reads the keys (a word an on-screen keyboard completes), the
// tool puts one character after another on the same spare keycode: each press must
// still be read, in order, and the keys it takes are taken again in the next word.
TEST(LinuxKeyState, CharactersOnOneSpareKeycodeBetweenTwoReadsAreAllKept) {
    LinuxKeyState keys;
    constexpr uint32_t SpareKeycode = 8;
    const char32_t word[] = {U'ä', U'ø', U'ö', U'é', U'æ'};
    const std::vector<uint32_t> expected = {0xC4, 0xD8, 0xD6, 0xC9, 0xC6};
    for (int round = 0; round < 40; ++round) {
        for (char32_t c : word) {
            ASSERT_TRUE(keys.characterKey(SpareKeycode, c, c, Edge::Press));
            keys.characterKey(SpareKeycode, 0, 0, Edge::Release);
        }
        std::vector<std::pair<uint32_t, uint32_t>> read;  // press order, character
        for (int k = 8; k < 256; ++k) {
            const uint32_t order = keys.pressOrder(k);
            const uint32_t c = keys.unshiftedChar(k);
            if (keys.asyncKeyState(k) & 1) read.emplace_back(order, c);
        }
        std::sort(read.begin(), read.end());
        std::vector<uint32_t> typed;
        for (const auto& [order, c] : read) typed.push_back(c);
        ASSERT_EQ(expected, typed) << "round " << round;
    }
}

TEST(LinuxKeyState, WindowsAnswersBeforeAnyKey) {
    LinuxKeyState keys;
    EXPECT_EQ(uint32_t('Q'), keys.unshiftedChar(0x51));
    EXPECT_EQ(8u, keys.unshiftedChar(vk::Back));
    EXPECT_EQ(13u, keys.unshiftedChar(vk::Return));
    EXPECT_EQ(0u, keys.unshiftedChar(vk::Shift));
    EXPECT_EQ(0u, keys.unshiftedChar(vk::F1));
    EXPECT_EQ(0xD6u, keys.unshiftedChar(0xC0));
}

TEST(LinuxKeyState, NamedKeys) {
    struct Case {
        const char* name;
        int virtualKey;
    };
    for (Case c : {Case{"Return", vk::Return}, Case{"KP_Enter", vk::Return}, Case{"BackSpace", vk::Back},
                   Case{"Shift_L", vk::Shift}, Case{"Shift_R", vk::Shift}, Case{"space", vk::Space},
                   Case{"Left", vk::Left}, Case{"Up", vk::Up}, Case{"Right", vk::Right},
                   Case{"Down", vk::Down}, Case{"F1", vk::F1}}) {
        LinuxKeyState keys;
        EXPECT_TRUE(keys.namedKey(9, c.name, Edge::Press)) << c.name;
        EXPECT_EQ(DownAndPressed, keys.asyncKeyState(c.virtualKey)) << c.name;
        keys.namedKey(9, c.name, Edge::Release);
        EXPECT_EQ(0, keys.asyncKeyState(c.virtualKey)) << c.name;
    }
    LinuxKeyState keys;
    EXPECT_FALSE(keys.namedKey(9, "Hyper_L", Edge::Press));
    EXPECT_FALSE(keys.namedKey(9, nullptr, Edge::Press));
}

TEST(LinuxKeyState, EitherShiftHoldsShift) {
    LinuxKeyState keys;
    keys.namedKey(LeftShift, "Shift_L", Edge::Press);
    keys.namedKey(RightShift, "Shift_R", Edge::Press);
    keys.namedKey(LeftShift, "Shift_L", Edge::Release);
    EXPECT_EQ(DownAndPressed, keys.asyncKeyState(vk::Shift));
    keys.namedKey(RightShift, "Shift_R", Edge::Release);
    EXPECT_EQ(0, keys.asyncKeyState(vk::Shift));
}

TEST(LinuxKeyState, ReleaseMatchesThePressAfterALayoutSwitch) {
    LinuxKeyState keys;
    keys.characterKey(RightOfL, U'ö', U'ö', Edge::Press);
    keys.characterKey(RightOfL, U'æ', U'æ', Edge::Release);
    keys.asyncKeyState(0xC0);
    EXPECT_EQ(0, keys.asyncKeyState(0xC0));
}

// What the question entry relies on: the key that was pressed is found by its virtual
// key, and that key's unshifted character is the character typed.
uint32_t typeOnce(LinuxKeyState& keys, uint32_t keycode, char32_t c) {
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

TEST(LinuxKeyState, TypedCharactersRoundTripOnEveryLayout) {
    LinuxKeyState keys;  // one table through all layouts, as when the user switches
    for (int round = 0; round < 2; ++round) {
        for (size_t layout = 0; layout < Layouts.size(); ++layout) {
            for (const LayoutKey& key : Layouts[layout]) {
                EXPECT_EQ(key.expected, typeOnce(keys, key.keycode, key.typed))
                    << "layout " << layout << " char " << int(key.typed);
            }
        }
    }
}

TEST(LinuxKeyState, SwitchingToNorwegianGivesItsOwnKeys) {
    LinuxKeyState keys;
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
