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
    {'A', 'A'},   {0xC5, 0xC5},         {0xC4, 0xC4}, {0xD6, 0xD6},      {0xE5, 0xE5},
    {'7', '7'},   {0x80000000u | 0xB4, 0xB4},         {0x80000000u | 0xA8, 0xA8},
    {0x20AC, 0x80}, {0x0416, 0},        {0, 0},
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
        ASSERT_EQ(keys.unshiftedChar(key), Win32KeyState::charFromMapped(MapVirtualKeyW(UINT(key), MAPVK_VK_TO_CHAR)))
            << "key " << key;
    EXPECT_EQ(keys.mappedLayout(), reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)));
}
