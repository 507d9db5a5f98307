#pragma once
#include <cstdint>
#include <string>

// The main window's menu bar, addressed by position, as the string table translates it.
// Only one level of submenus exists. `sub` is -1 for a top-level item. Texts are
// Windows Latin-1; the backend converts at its edge.
class MenuAccess {
public:
    virtual ~MenuAccess() = default;
    virtual int topCount() = 0;
    // Number of items of the submenu of top-level item `top`; -1 when it opens none.
    virtual int subCount(int top) = 0;
    virtual std::string text(int top, int sub) = 0;
    virtual uint32_t id(int top, int sub) = 0;
    // Replaces the item's text; the identifier and any submenu stay.
    virtual void setText(int top, int sub, const char* text) = 0;
    // Shows or clears the check mark of a checkable item (the sound switch).
    virtual void setChecked(int top, int sub, bool checked) = 0;
    // Redraws the menu bar after texts changed (DrawMenuBar).
    virtual void redraw() = 0;
};
