/*
 * Loads menu resource 128 from the running executable and exercises Win32MenuAccess on that live
 * menu, checking its answers against the shared menu definition or against Win32 itself. Items are
 * addressed by zero-based top and sub positions, with sub -1 meaning the top-level item. Each test
 * gets a newly loaded menu, so changed texts and check marks don't carry over.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/Win32MenuAccess.h"
#include "platform/MenuDefinition.h"

namespace {

class Win32MenuAccessTest : public ::testing::Test {
protected:
    void SetUp() override { menuHandle = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128)); }
    void TearDown() override {
        if (menuHandle) DestroyMenu(menuHandle);
    }
    HMENU menuHandle = nullptr;
};

}  // namespace

TEST_F(Win32MenuAccessTest, ResourceMenuMirrorsTheMenuDefinition) {
    ASSERT_NE(menuHandle, nullptr);
    Win32MenuAccess menu(menuHandle, 0);
    const auto& definition = mainMenuDefinition();
    // Must stop on a mismatch, since the loop indexes the definition by the menu's own count.
    ASSERT_EQ(menu.topCount(), int(definition.size()));
    for (int top = 0; top < menu.topCount(); ++top) {
        const MenuTopDefinition& expected = definition[size_t(top)];
        EXPECT_EQ(menu.text(top, -1), expected.item.text) << top;
        EXPECT_EQ(menu.isDisabled(top, -1), expected.item.disabled) << top;
        // An item that opens nothing reports -1 rather than 0 sub-items, and only such a top-level
        // item has its id compared.
        if (expected.submenu.empty()) {
            EXPECT_EQ(menu.subCount(top), -1);
            EXPECT_EQ(menu.id(top, -1), expected.item.id);
            continue;
        }
        ASSERT_EQ(menu.subCount(top), int(expected.submenu.size())) << top;
        for (int sub = 0; sub < menu.subCount(top); ++sub) {
            EXPECT_EQ(menu.text(top, sub), expected.submenu[size_t(sub)].text);
            EXPECT_EQ(menu.id(top, sub), expected.submenu[size_t(sub)].id);
        }
    }
}

TEST_F(Win32MenuAccessTest, ReplacedTextsKeepIdsSubmenusAndState) {
    Win32MenuAccess menu(menuHandle, 0);
    // Taken before the renaming, to show that a new text leaves the same popup attached.
    HMENU gamePopup = GetSubMenu(menuHandle, 0);
    menu.setText(0, -1, "Fråga");
    menu.setText(0, 1, "Starta");
    menu.setText(3, -1, " ");
    EXPECT_EQ(menu.text(0, -1), "Fråga");
    EXPECT_EQ(GetSubMenu(menuHandle, 0), gamePopup);
    EXPECT_EQ(menu.subCount(0), 4);
    EXPECT_EQ(menu.text(0, 1), "Starta");
    EXPECT_EQ(menu.id(0, 1), 40028u);
    EXPECT_EQ(menu.id(3, -1), 65535u);
    EXPECT_TRUE(menu.isDisabled(3, -1));
}

// The sound switch's check mark: set and cleared by position, and kept when the string
// table replaces the item's text.
TEST_F(Win32MenuAccessTest, TheSoundItemsCheckMarkSurvivesANewText) {
    Win32MenuAccess menu(menuHandle, 0);
    ASSERT_EQ(menu.id(0, 2), 40040u);
    EXPECT_TRUE(menu.isChecked(0, 2)) << "the resource has it checked, as sound is on by default";
    menu.setChecked(0, 2, false);
    EXPECT_FALSE(menu.isChecked(0, 2));
    // Set again before the text changes, so the final check covers a mark made through setChecked,
    // not just the resource's own.
    menu.setChecked(0, 2, true);
    menu.setText(0, 2, "Ljud");
    EXPECT_TRUE(menu.isChecked(0, 2));
    EXPECT_EQ(menu.id(0, 2), 40040u);
    EXPECT_FALSE(menu.isChecked(0, 1));
}

TEST_F(Win32MenuAccessTest, TextsReachTheMenuAsUtf16) {
    Win32MenuAccess menu(menuHandle, 0);
    menu.setText(0, -1, "Spørgsmål");
    wchar_t text[32] = {};
    // Read through Win32 directly, because a conversion error that cancels out on the way back
    // would go unnoticed through menu.text.
    GetMenuStringW(menuHandle, 0, text, 32, MF_BYPOSITION);
    // Alt and the first letter open the top-level menu; the text reads back without it.
    EXPECT_EQ(std::wstring(text), L"&Sp\u00F8rgsm\u00E5l");
    EXPECT_EQ(menu.text(0, -1), "Spørgsmål");
    // A sub-item gets no mnemonic prefix, and an ampersand within its text is stored undoubled.
    menu.setText(0, 1, "Nyt & mere");
    GetMenuStringW(GetSubMenu(menuHandle, 0), 1, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"Nyt & mere");
}

TEST(Win32MenuWithout, NoMenuMeansNoItems) {
    Win32MenuAccess menu(nullptr, 0);
    EXPECT_EQ(menu.topCount(), 0);
    EXPECT_EQ(menu.subCount(0), -1);
    EXPECT_EQ(menu.text(0, -1), "");
    // Neither call has a result to compare; they only have to return without a menu.
    menu.setText(0, -1, "x");
    menu.redraw();
}
