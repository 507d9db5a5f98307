#pragma once
#include <cstdint>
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
