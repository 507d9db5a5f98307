#pragma once
#include <functional>
#include <vector>

#include "platform/MenuAccess.h"

struct MenuItemDefinition;
struct MenuTopDefinition;
typedef struct _GtkWidget GtkWidget;

// The main window's GtkMenuBar, built from the menu definition and addressed by
// position for the string table. Every item keeps the command id it was built with;
// choosing an item hands that id to the handler. Labels are plain text (no mnemonics).
class GtkMenuAccess : public MenuAccess {
public:
    using CommandHandler = std::function<void(uint16_t id)>;

    GtkMenuAccess(const std::vector<MenuTopDefinition>& definition, CommandHandler onCommand);
    GtkMenuAccess(const GtkMenuAccess&) = delete;
    GtkMenuAccess& operator=(const GtkMenuAccess&) = delete;
    // The menu bar itself belongs to the window it was packed into.
    ~GtkMenuAccess() override = default;

    GtkWidget* menuBar() const { return bar; }

    int topCount() override;
    int subCount(int top) override;
    std::string text(int top, int sub) override;
    uint32_t id(int top, int sub) override;
    void setText(int top, int sub, const char* text) override;
    void setChecked(int top, int sub, bool checked) override;
    void redraw() override;
    bool isChecked(int top, int sub) const;

private:
    struct Entry {
        GtkWidget* item = nullptr;
        uint32_t id = 0;
    };
    struct Top {
        Entry entry;
        bool opensSubmenu = false;
        std::vector<Entry> submenu;
    };

    GtkWidget* newItem(const MenuItemDefinition& definition, bool opensSubmenu);
    const Entry* entryAt(int top, int sub) const;
    static void activated(GtkWidget* item, void* self);

    GtkWidget* bar = nullptr;
    std::vector<Top> tops;
    CommandHandler onCommand;
};
