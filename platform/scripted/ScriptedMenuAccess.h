#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MenuAccess.h"

struct MenuTopDefinition;

// The main window's menu bar in memory, built from the menu definition, for tests and
// the replay tool: texts can be read back after translation, and items found by id.
class ScriptedMenuAccess : public MenuAccess {
public:
    struct Item {
        std::string text;
        uint32_t id = 0;
        bool disabled = false;
        bool checked = false;
    };
    struct Top {
        Item item;
        bool hasPopup = false;
        std::vector<Item> submenu;
    };

    ScriptedMenuAccess() = default;
    explicit ScriptedMenuAccess(const std::vector<MenuTopDefinition>& definition);

    int topCount() override { return int(tops.size()); }
    int subCount(int top) override;
    std::string text(int top, int sub) override;
    uint32_t id(int top, int sub) override;
    void setText(int top, int sub, const char* text) override;
    void setChecked(int top, int sub, bool checked) override;
    void redraw() override { ++redraws; }

    // The item carrying the command id, or null; top-level items with a popup carry none.
    const Item* findCommand(uint32_t commandId) const;

    std::vector<Top> tops;
    int redraws = 0;

private:
    Item* at(int top, int sub);
};
