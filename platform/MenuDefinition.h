#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The main window's menu (resource 128) as data, for the backends that build their menu
// bar in code (GTK, scripted). Every text is a string-table key, except the last
// top-level item, a disabled single blank. The Windows resource script mirrors it.
struct MenuItemDefinition {
    const char* text;
    uint16_t id;  // command id; 0 for a popup
    bool disabled;
    bool checkable = false;  // shows a check mark, set by MenuAccess::setChecked
};

struct MenuTopDefinition {
    MenuItemDefinition item;
    std::vector<MenuItemDefinition> submenu;  // empty: a plain item without a popup
};

const std::vector<MenuTopDefinition>& mainMenuDefinition();

// Each top-level item opens with Alt and its first letter or digit, in whatever language
// the menu shows. `mark` is the toolkit's mnemonic prefix ('&' on Windows and the page,
// '_' in GTK); a mark already in the text is doubled so that it shows as itself. A text
// without a letter or digit (the blank item) gets no mnemonic. CP1252 text.
std::string menuTextWithMnemonic(const std::string& text, char mark);
// The text as it was before menuTextWithMnemonic marked it.
std::string menuTextWithoutMnemonic(const std::string& text, char mark);
