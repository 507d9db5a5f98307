/*
 * Stands in for the window and its menu bar so that text code can run on plain data. FakeMenu
 * copies mainMenuDefinition() into a two-level list of items, and FakeWindow hands that menu out
 * through menu(). Text writes land in the copied items, where a test can read them back, and two
 * counters record how often texts were set and the bar redrawn.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/MainWindow.h"
#include "platform/MenuAccess.h"
#include "platform/MenuDefinition.h"

// An in-memory menu bar built from the program's menu definition.
class FakeMenu : public MenuAccess {
public:
    struct Item {
        std::string text;
        uint32_t id = 0;
        bool popup = false;
        std::vector<Item> sub;
    };

    FakeMenu() {
        for (const MenuTopDefinition& top : mainMenuDefinition()) {
            Item item{top.item.text, top.item.id, !top.submenu.empty(), {}};
            for (const MenuItemDefinition& sub : top.submenu)
                item.sub.push_back({sub.text, sub.id, false, {}});
            items.push_back(item);
        }
    }

    int topCount() override { return static_cast<int>(items.size()); }
    // -1 marks an entry that opens no submenu, as opposed to a count.
    int subCount(int top) override {
        const Item& item = items[static_cast<size_t>(top)];
        return item.popup ? static_cast<int>(item.sub.size()) : -1;
    }
    std::string text(int top, int sub) override { return at(top, sub).text; }
    uint32_t id(int top, int sub) override { return at(top, sub).id; }
    void setText(int top, int sub, const char* text) override {
        at(top, sub).text = text;
        ++writes;
    }
    void setChecked(int, int, bool) override {}
    void redraw() override { ++redraws; }

    // A negative sub selects the top entry itself, so (2, -1) is the third top entry and (2, 0)
    // its first subitem. Other indices must be in range.
    Item& at(int top, int sub) {
        Item& item = items[static_cast<size_t>(top)];
        return sub < 0 ? item : item.sub[static_cast<size_t>(sub)];
    }

    std::vector<Item> items;
    int writes = 0;
    int redraws = 0;
};

// A main window that only carries a menu (or none).
class FakeWindow : public MainWindow {
public:
    explicit FakeWindow(FakeMenu* menuBar) : menuBar(menuBar) {}
    void setMenu(int) override {}
    void setIcon(int) override {}
    void setFrameSize(int32_t, int32_t) override {}
    void create() override {}
    void present() override {}
    void pumpMessages() override {}
    void close() override { quit = true; }
    WindowId window() const override { return 1; }
    MenuAccess* menu() override { return menuBar; }

private:
    // Not owned, so the menu must outlive the window; null makes a window without a menu.
    FakeMenu* menuBar;
};
