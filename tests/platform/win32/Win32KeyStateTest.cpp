#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/InputEvents.h"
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

// A table whose modifiers a test holds, as GetKeyState would report them after the
// messages taken so far, and whose clipboard it fills.
class MessageKeyState : public Win32KeyState {
public:
    explicit MessageKeyState(InputEvents* events) : Win32KeyState(events) {}
    bool held[256] = {};
    std::string clipboard;

protected:
    uintptr_t currentLayout() override { return 1; }
    uint32_t mapKey(int key) override {
        if (key >= 'A' && key <= 'Z') return uint32_t(key);
        if (key >= '0' && key <= '9') return uint32_t(key);
        return key == VK_OEM_2 ? uint32_t('\'') : 0;
    }
    bool heldByMessages(int key) override { return held[key & 0xFF]; }
    std::string clipboardText() override { return clipboard; }
};

struct TypedKey {
    int key;
    uint8_t unshifted;
    uint8_t typed;
    uint8_t modifiers;
};

std::vector<TypedKey> keyDowns(InputEvents& events) {
    events.beginStep();
    std::vector<TypedKey> found;
    for (const InputEvent& e : events.step())
        if (e.kind == InputEvent::Kind::KeyDown) found.push_back({e.virtualKey, e.unshifted, e.typed, e.modifiers});
    return found;
}

// The pump shows each message to the table: each key-down becomes an event with the
// modifiers of its moment, and the character message after it is that event's.
TEST(Win32KeyState, EachKeyDownMessageIsAnEventWithTheCharacterItTyped) {
    InputEvents events;
    MessageKeyState keys(&events);
    keys.noteMessage(WM_KEYDOWN, VK_OEM_2);
    keys.noteMessage(WM_CHAR, L'?');
    keys.noteMessage(WM_KEYUP, VK_OEM_2);
    keys.noteMessage(WM_KEYDOWN, VK_OEM_2);  // the same key again before the step
    keys.noteMessage(WM_CHAR, L'\'');
    // AltGr comes as Ctrl and Alt: its characters arrive as ordinary character messages.
    keys.held[VK_CONTROL] = keys.held[VK_MENU] = true;
    keys.noteMessage(WM_KEYDOWN, '2');
    keys.noteMessage(WM_CHAR, L'@');
    keys.noteMessage(WM_KEYDOWN, 'Q');  // AltGr with a key that types nothing
    keys.held[VK_MENU] = false;
    keys.noteMessage(WM_KEYDOWN, 'V');  // Ctrl+V: a shortcut, and the paste below
    keys.held[VK_CONTROL] = false;
    // A dead key and a letter it does not combine with: the letter's own character last.
    keys.noteMessage(WM_KEYDOWN, 'S');
    keys.noteMessage(WM_CHAR, 0xB4);
    keys.noteMessage(WM_CHAR, L's');
    // Control characters and characters outside 1252 type nothing.
    keys.noteMessage(WM_KEYDOWN, VK_BACK);
    keys.noteMessage(WM_CHAR, 8);
    keys.noteMessage(WM_KEYDOWN, 'Q');
    keys.noteMessage(WM_CHAR, 0x0416);
    keys.held[VK_SHIFT] = true;
    keys.noteMessage(WM_KEYDOWN, 'E', LPARAM(1) << 30);  // a repeat
    keys.noteMessage(WM_CHAR, 0x20AC);
    constexpr uint8_t Shortcut = InputEvent::ShortcutHeld;
    const std::vector<std::tuple<int, int, int, int>> expected = {
        {VK_OEM_2, '\'', '?', 0}, {VK_OEM_2, '\'', '\'', 0}, {'2', 0, '@', 0},     {'Q', 0, 0, 0},
        {'V', 'V', 0, Shortcut},  {'S', 'S', 's', 0},        {VK_BACK, 0, 0, 0}, {'Q', 'Q', 0, 0},
        {'E', 'E', 0x80, InputEvent::ShiftHeld | InputEvent::Repeat},
    };
    const std::vector<TypedKey> found = keyDowns(events);
    ASSERT_EQ(expected.size(), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(std::get<0>(expected[i]), found[i].key) << i;
        EXPECT_EQ(std::get<1>(expected[i]), found[i].unshifted) << i;
        EXPECT_EQ(std::get<2>(expected[i]), found[i].typed) << i;
        EXPECT_EQ(std::get<3>(expected[i]), found[i].modifiers) << i;
    }
}

// Ctrl+V and Shift+Insert paste the clipboard's text; Ctrl+Alt+V (AltGr) and a repeat
// do not.
TEST(Win32KeyState, CtrlVAndShiftInsertPasteTheClipboard) {
    InputEvents events;
    MessageKeyState keys(&events);
    keys.clipboard = "Hej";
    keys.held[VK_CONTROL] = true;
    keys.noteMessage(WM_KEYDOWN, 'V');
    keys.noteMessage(WM_KEYDOWN, 'V', LPARAM(1) << 30);
    keys.held[VK_MENU] = true;
    keys.noteMessage(WM_KEYDOWN, 'V');
    keys.held[VK_CONTROL] = keys.held[VK_MENU] = false;
    keys.held[VK_SHIFT] = true;
    keys.noteMessage(WM_KEYDOWN, VK_INSERT);
    events.beginStep();
    int pastes = 0;
    for (const InputEvent& e : events.step()) {
        if (e.kind != InputEvent::Kind::Text) continue;
        EXPECT_EQ("Hej", e.text);
        ++pastes;
    }
    EXPECT_EQ(2, pastes);
}

// An input method commits through its own key-down: every character it sends is text.
TEST(Win32KeyState, AnInputMethodsCharactersAreCommittedText) {
    InputEvents events;
    MessageKeyState keys(&events);
    keys.noteMessage(WM_KEYDOWN, VK_PROCESSKEY);
    keys.noteMessage(WM_CHAR, L'F');
    keys.noteMessage(WM_CHAR, 0xE5);
    keys.noteMessage(WM_CHAR, 0x0416);  // outside 1252: nothing
    keys.noteMessage(WM_CHAR, L'r');
    events.beginStep();
    std::string committed;
    for (const InputEvent& e : events.step())
        if (e.kind == InputEvent::Kind::Text) committed += e.text;
    EXPECT_EQ("F\xE5r", committed);
}
