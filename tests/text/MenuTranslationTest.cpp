/*
 * Checks that loading a StringTable also rewrites the texts of the menu and button bar attached to
 * it, using a fake menu and scripted native buttons. Both start out showing their keys; a load
 * looks the keys up and writes the translations in their place. The next load or a clear therefore
 * has to work from the saved keys, not from the text on screen, and the tests follow that round
 * trip through language changes, missing and empty texts and destruction. Menu texts are read as
 * at(top, sub), where -1 means the top item itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ButtonBar.h"
#include "platform/scripted/ScriptedNativeButtons.h"
#include "tests/text/TextFakes.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

namespace {

// The window, its menu, the program's three buttons and the table, wired as at start-up.
class MenuTranslation : public ::testing::Test {
protected:
    // The native buttons are created while the bar still holds the raw keys, and nothing is loaded
    // here, so a test begins with keys as captions and has to call load itself.
    void SetUp() override {
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
        bar.createWindows(window.window(), natives);
        table.attachWindow(&window);
        table.setButtonBar(&bar);
    }

    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& button : natives.buttons) out.push_back(button.caption);
        return out;
    }

    // Members are destroyed in reverse order: table goes first, while the bar, window and menu it
    // was given still exist.
    FakeMenu menu;
    FakeWindow window{&menu};
    ScriptedNativeButtons natives;
    ButtonBar bar;
    StringTable table;
};

TEST_F(MenuTranslation, FirstItemFollowsTheLanguage) {
    table.load(builtInTable(LanguageSwedish));
    EXPECT_EQ("Fråga", menu.at(0, -1).text);
    table.load(builtInTable(LanguageDanish));
    EXPECT_EQ("Spørgsmål", menu.at(0, -1).text);
    EXPECT_EQ("Nyt spørgsmål (F1)", menu.at(0, 0).text);
    table.load(builtInTable(LanguageSwedish));
    EXPECT_EQ("Fråga", menu.at(0, -1).text);
    EXPECT_EQ("Skicka Pellvik till en vän", menu.at(1, 0).text);
    EXPECT_EQ("www.kelvaros.example", menu.at(1, 1).text);
    // At least one redraw for each of the three loads above.
    EXPECT_GE(menu.redraws, 3);
}

TEST_F(MenuTranslation, BlankItemStaysBlankEvenWithoutTranslations) {
    for (const char* text : {builtInTable(LanguageNorwegian), "|key|[other]|str|x"}) {
        table.load(text);
        EXPECT_EQ(" ", menu.at(3, -1).text);
    }
    EXPECT_EQ("[translation missing]", menu.at(0, -1).text);
    EXPECT_EQ("[translation missing]", menu.at(2, 2).text);
}

TEST_F(MenuTranslation, IdentifiersAndSubmenusSurviveManySwitches) {
    // Copied before any load, so its texts are the keys. The loop below looks each submenu key up
    // again to get the Danish text the item must now show.
    const std::vector<FakeMenu::Item> before = menu.items;
    for (int i = 0; i < 25; ++i) table.load(builtInTable(i % 3));
    table.load(builtInTable(LanguageDanish));
    ASSERT_EQ(before.size(), menu.items.size());
    for (size_t top = 0; top < before.size(); ++top) {
        EXPECT_EQ(before[top].id, menu.items[top].id);
        ASSERT_EQ(before[top].sub.size(), menu.items[top].sub.size());
        for (size_t sub = 0; sub < before[top].sub.size(); ++sub) {
            EXPECT_EQ(before[top].sub[sub].id, menu.items[top].sub[sub].id);
            EXPECT_EQ(table.find(before[top].sub[sub].text.c_str()), menu.items[top].sub[sub].text);
        }
    }
    // Still 13 after 26 loads: a load must not save a translation as if it were another key.
    EXPECT_EQ(static_cast<size_t>(13), table.menuTextsSaved().size());
}

TEST_F(MenuTranslation, ClearPutsTheKeysBack) {
    table.load(builtInTable(LanguageDanish));
    table.clear();
    EXPECT_EQ("[mnu_game]", menu.at(0, -1).text);
    EXPECT_EQ("[mnu_lang_nor]", menu.at(2, 2).text);
    EXPECT_EQ((std::vector<std::string>{"[bgrp_clientwww]", "[bgrp_send]", ""}), captions());
    EXPECT_FALSE(table.areButtonsTranslated());
}

TEST_F(MenuTranslation, ButtonsTranslateAndTheEmptyOneStaysEmpty) {
    table.load(builtInTable(LanguageSwedish));
    EXPECT_EQ((std::vector<std::string>{"www.kelvaros.example", "Skicka Pellvik\ntill en vän", ""}),
              captions());
    table.load(builtInTable(LanguageNorwegian));
    EXPECT_EQ((std::vector<std::string>{"www.kelvaros.example", "Send Pellvik\ntil en bekjent", ""}),
              captions());
    EXPECT_TRUE(table.areButtonsTranslated());
    // Two keys for three buttons: the blank one has nothing to look up, so its caption is not
    // written even once, not even with the missing text.
    EXPECT_EQ(static_cast<size_t>(2), table.buttonKeysSaved().size());
    EXPECT_EQ(0, natives.buttons[2].captionChanges);
}

TEST_F(MenuTranslation, MissingKeysShowTheMissingText) {
    table.load("|key|[bgrp_send]|str|Skicka");
    EXPECT_EQ((std::vector<std::string>{"[translation missing]", "Skicka", ""}), captions());
}

// A key translated to an empty text still gets its key back before the next load.
TEST_F(MenuTranslation, EmptyTranslationStillRestoresItsKey) {
    // The first text runs from its |str| to the following |key|, so it is empty. Were an empty
    // caption taken for a button without a key, the load of the Swedish table would leave it
    // blank.
    table.load("|key|[bgrp_clientwww]|str||key|[bgrp_send]|str|B");
    EXPECT_EQ((std::vector<std::string>{"", "B", ""}), captions());
    table.load(builtInTable(LanguageSwedish));
    EXPECT_EQ("www.kelvaros.example", captions()[0]);
    EXPECT_EQ("Skicka Pellvik\ntill en vän", captions()[1]);
}

TEST_F(MenuTranslation, DestructionWritesNothingBack) {
    auto* own = new StringTable;
    own->attachWindow(&window);
    own->setButtonBar(&bar);
    // Takes the fixture's table off the bar, which leaves own as the one table that translates the
    // buttons.
    table.setButtonBar(nullptr);
    own->load(builtInTable(LanguageDanish));
    const int writes = menu.writes;
    const int captionChanges = natives.buttons[1].captionChanges;
    delete own;
    EXPECT_EQ(writes, menu.writes);
    EXPECT_EQ(captionChanges, natives.buttons[1].captionChanges);
    EXPECT_EQ("Spørgsmål", menu.at(0, -1).text);
}

TEST(MenuAttach, AttachingAWindowWithAMenuDiscardsTheEntries) {
    // Declared before the windows and the menu, so it is destroyed after them; this relies on the
    // destructor writing nothing back.
    StringTable table;
    table.load(builtInTable(LanguageSwedish));
    EXPECT_STREQ("OK", table.find("[ok]"));

    FakeWindow noMenu(nullptr);
    table.attachWindow(&noMenu);
    EXPECT_STREQ("OK", table.find("[ok]"));

    FakeMenu menu;
    FakeWindow window(&menu);
    table.attachWindow(&window);
    EXPECT_STREQ("[translation missing]", table.find("[ok]"));
    EXPECT_EQ("[mnu_game]", menu.at(0, -1).text);
}

TEST(MenuAttach, WithoutMenuOrBarLoadOnlyFillsTheTable) {
    StringTable table;
    table.attachWindow(nullptr);
    table.setButtonBar(nullptr);
    table.load(builtInTable(LanguageDanish));
    EXPECT_EQ(31, table.entryCount());
    EXPECT_TRUE(table.menuTextsSaved().empty());
    EXPECT_FALSE(table.areButtonsTranslated());
}

}  // namespace
