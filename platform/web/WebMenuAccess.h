#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MenuAccess.h"

struct MenuTopDefinition;

// The menu bar of the page: built once from the menu definition (texts are keys), its
// texts kept here and mirrored into the page's menu elements whenever the string table
// translates them. Choosing an item reaches the main window as its command id.
class WebMenuAccess : public MenuAccess {
public:
    explicit WebMenuAccess(const std::vector<MenuTopDefinition>& definition);
    // Puts the menu into the page.
    void build();

    int topCount() override { return int(tops.size()); }
    int subCount(int top) override;
    std::string text(int top, int sub) override;
    uint32_t id(int top, int sub) override;
    void setText(int top, int sub, const char* text) override;
    void setChecked(int top, int sub, bool checked) override;
    void redraw() override {}

    // Whether an enabled item carries the command id (top-level popups carry none).
    bool offers(uint32_t commandId) const;

private:
    struct Item {
        std::string text;
        uint32_t id = 0;
        bool disabled = false;
        bool checkable = false;
        bool checked = false;
    };
    struct Top {
        Item item;
        bool hasPopup = false;
        std::vector<Item> submenu;
    };
    Item* at(int top, int sub);

    std::vector<Top> tops;
};
