#pragma once
#include "platform/MenuAccess.h"
#include "platform/WindowId.h"

// The main window's menu bar, addressed by position. Texts go through UTF-16 (the W
// functions), so "Fråga" and "Spørgsmål" show right on every system code page. The
// menu belongs to the window; this object only looks at it.
class Win32MenuAccess : public MenuAccess {
public:
    // Maximum characters read of one item's text, as the string table reads them.
    static constexpr int TextCapacity = 200;

    // `menu` is an HMENU, `window` the HWND whose bar it is (for redraw; may be 0).
    Win32MenuAccess(void* menu, WindowId window) : menu(menu), window(window) {}

    int topCount() override;
    int subCount(int top) override;
    std::string text(int top, int sub) override;
    uint32_t id(int top, int sub) override;
    void setText(int top, int sub, const char* text) override;
    void setChecked(int top, int sub, bool checked) override;
    void redraw() override;

    bool isChecked(int top, int sub);
    // Whether the item is greyed or disabled (for the tests and the caller's checks).
    bool isDisabled(int top, int sub);
    void* handle() const { return menu; }

private:
    void* menu = nullptr;
    WindowId window = 0;
};
