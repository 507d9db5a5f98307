#include <gtest/gtest.h>
#include <windows.h>

#include "platform/VirtualKeys.h"
#include "platform/win32/Win32KeyState.h"

namespace {

struct MappedCase {
    uint32_t mapped;    // a MapVirtualKeyW(k, MAPVK_VK_TO_CHAR) result
    uint32_t expected;  // the Latin-1 character the question entry sees
};

// Swedish keys report upper-case letters; dead keys carry bit 31, which is dropped;
// a character 1252 lacks types nothing.
const MappedCase mappedCases[] = {
    {'A', 'A'},
    {0xC5, 0xC5},
    {0xC4, 0xC4},
    {0xD6, 0xD6},
    {0xE5, 0xE5},
    {'7', '7'},
    {0x80000000u | 0xB4, 0xB4},
    {0x80000000u | 0xA8, 0xA8},
    {0x20AC, 0x80},
    {0x0416, 0},
    {0, 0},
};

void sendKey(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

}  // namespace

TEST(Win32KeyState, MappedCharactersArriveAsLatin1) {
    for (const MappedCase& c : mappedCases)
        EXPECT_EQ(Win32KeyState::charFromMapped(c.mapped), c.expected) << std::hex << c.mapped;
}

TEST(Win32KeyState, KeysWithoutCharacterAndOutOfRangeCodesTypeNothing) {
    Win32KeyState keys;
    EXPECT_EQ(keys.unshiftedChar(vk::Left), 0u);
    EXPECT_EQ(keys.unshiftedChar(0), 0u);
    EXPECT_EQ(keys.unshiftedChar(256), 0u);
    EXPECT_EQ(keys.unshiftedChar('A'), uint32_t('A'));
}

TEST(Win32KeyState, HeldKeyReadsDownUntilReleased) {
    Win32KeyState keys;
    const int key = 0x7E;  // F15: on no ordinary keyboard, so no person interferes
    sendKey(WORD(key), true);
    EXPECT_NE(keys.asyncKeyState(key) & 0x8000, 0);
    EXPECT_NE(keys.asyncKeyState(key), 0);
    sendKey(WORD(key), false);
    // Released: at most the pressed-since-last-read bit remains, once.
    keys.asyncKeyState(key);
    EXPECT_EQ(keys.asyncKeyState(key), 0);
}

// A layout switch the system under test cannot make: two layouts that differ in key 'Q'.
class SwitchingKeyState : public Win32KeyState {
public:
    uintptr_t layoutNow = 1;
    int mapped = 0;

protected:
    uintptr_t currentLayout() override { return layoutNow; }
    uint32_t mapKey(int key) override {
        ++mapped;
        if (key == 'Q') return layoutNow == 1 ? 'Q' : 0x80000000u | 0xA8;
        return key == 0xDD ? 0xC5 : 0;
    }
};

TEST(Win32KeyState, CharactersAreMappedOncePerLayoutAndAgainAfterASwitch) {
    SwitchingKeyState keys;
    EXPECT_EQ(keys.unshiftedChar('Q'), uint32_t('Q'));
    EXPECT_EQ(keys.unshiftedChar(0xDD), 0xC5u);
    EXPECT_EQ(keys.mapped, 255);  // all keys at the first lookup, none since
    keys.layoutNow = 2;
    EXPECT_EQ(keys.unshiftedChar('Q'), 0xA8u);
    EXPECT_EQ(keys.unshiftedChar(0xDD), 0xC5u);
    keys.layoutNow = 1;
    EXPECT_EQ(keys.unshiftedChar('Q'), uint32_t('Q'));
    EXPECT_EQ(keys.mapped, 3 * 255);
    EXPECT_EQ(keys.mappedLayout(), 1u);
}

// The kept characters are those MapVirtualKeyW gives for the thread's layout.
TEST(Win32KeyState, KeptCharactersAreThoseOfTheActiveLayout) {
    Win32KeyState keys;
    for (int key = 1; key <= 0xFF; ++key)
        ASSERT_EQ(keys.unshiftedChar(key),
                  Win32KeyState::charFromMapped(MapVirtualKeyW(UINT(key), MAPVK_VK_TO_CHAR)))
            << "key " << key;
    EXPECT_EQ(keys.mappedLayout(), reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)));
}

// The pump shows each message to the table: the character message after a key-down
// belongs to that key until the key is read.
TEST(Win32KeyState, TheCharacterMessageOfAPressIsKeptForItsKeyUntilRead) {
    Win32KeyState keys;
    keys.noteMessage(WM_KEYDOWN, VK_OEM_2);
    keys.noteMessage(WM_CHAR, L'?');
    keys.noteMessage(WM_KEYUP, VK_OEM_2);
    EXPECT_EQ(keys.typedChar(VK_OEM_2), uint32_t('?'));
    keys.asyncKeyState(VK_OEM_2);
    EXPECT_EQ(keys.typedChar(VK_OEM_2), 0u);

    // AltGr comes as Ctrl and Alt: its characters arrive as ordinary character messages.
    keys.noteMessage(WM_KEYDOWN, VK_CONTROL);
    keys.noteMessage(WM_KEYDOWN, VK_MENU);
    keys.noteMessage(WM_KEYDOWN, '2');
    keys.noteMessage(WM_CHAR, L'@');
    EXPECT_EQ(keys.typedChar('2'), uint32_t('@'));
    EXPECT_EQ(keys.typedChar(VK_CONTROL), 0u);

    // A dead key and a letter it does not combine with: the letter's own character last.
    keys.noteMessage(WM_KEYDOWN, 'S');
    keys.noteMessage(WM_CHAR, 0xB4);
    keys.noteMessage(WM_CHAR, L's');
    EXPECT_EQ(keys.typedChar('S'), uint32_t('s'));

    // Control characters and characters outside 1252 type nothing; a key-down without
    // a character message forgets the previous press's character.
    keys.noteMessage(WM_KEYDOWN, VK_BACK);
    keys.noteMessage(WM_CHAR, 8);
    EXPECT_EQ(keys.typedChar(VK_BACK), 0u);
    keys.noteMessage(WM_KEYDOWN, 'Q');
    keys.noteMessage(WM_CHAR, 0x0416);
    EXPECT_EQ(keys.typedChar('Q'), 0u);
    keys.noteMessage(WM_KEYDOWN, 'S');
    EXPECT_EQ(keys.typedChar('S'), 0u);
    keys.noteMessage(WM_SYSKEYDOWN, 'E');
    keys.noteMessage(WM_SYSCHAR, 0x20AC);
    EXPECT_EQ(keys.typedChar('E'), 0x80u);
    EXPECT_EQ(keys.typedChar(0), 0u);
    EXPECT_EQ(keys.typedChar(256), 0u);
}

// The system's key state as a test sets it: a press the pump has not shown yet.
class RacingKeyState : public Win32KeyState {
public:
    int16_t system[256] = {};

protected:
    uintptr_t currentLayout() override { return 1; }
    uint32_t mapKey(int key) override {
        return key == 'A' || key == VK_OEM_2 ? uint32_t(key == 'A' ? 'A' : '/') : 0;
    }
    int16_t systemKeyState(int key) override {
        const int16_t state = system[key & 0xFF];
        system[key & 0xFF] = int16_t(state & ~1);  // reading clears the pressed bit
        return state;
    }
};

// A press the system reports before its messages have come through the pump waits for
// them, so that its character is known when the press is read.
TEST(Win32KeyState, APressIsReportedWithItsMessagesNotBefore) {
    RacingKeyState keys;
    keys.system['A'] = 1;
    EXPECT_EQ(keys.asyncKeyState('A'), 1) << "before the pump shows messages, as the system says";

    keys.noteMessage(WM_KEYDOWN, VK_RETURN);
    keys.system[VK_OEM_2] = 1;
    keys.system[VK_RETURN] = 1;
    EXPECT_EQ(keys.asyncKeyState(VK_OEM_2), 0);
    EXPECT_EQ(keys.asyncKeyState(VK_RETURN), 1) << "keys without a character are not held back";
    keys.noteMessage(WM_KEYDOWN, VK_OEM_2);
    keys.noteMessage(WM_CHAR, L'?');
    EXPECT_EQ(keys.typedChar(VK_OEM_2), uint32_t('?'));
    EXPECT_EQ(keys.asyncKeyState(VK_OEM_2), 1);
    EXPECT_EQ(keys.asyncKeyState(VK_OEM_2), 0);

    // The usual order: messages first, then the read.
    keys.noteMessage(WM_KEYDOWN, 'A');
    keys.noteMessage(WM_CHAR, L'a');
    keys.system['A'] = int16_t(0x8001);
    EXPECT_EQ(keys.typedChar('A'), uint32_t('a'));
    EXPECT_EQ(keys.asyncKeyState('A'), int16_t(0x8001));
    EXPECT_EQ(keys.asyncKeyState('A'), int16_t(0x8000));
}
