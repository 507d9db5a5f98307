/*
 * Reads and changes a menu bar by position. A pair with negative `sub` means item `top` of the bar
 * itself; otherwise it means item `sub` of the popup under `top`. The item calls turn the pair
 * into an owning menu and an index, and without an owner they return an empty answer or do
 * nothing. Changed bar items may need redraw() before they show.
 */
#include "platform/win32/Win32MenuAccess.h"

#include <windows.h>

#include "platform/MenuDefinition.h"
#include "platform/win32/Win32Text.h"

namespace {

// The menu that holds the item, and the item's position in it; null for no such menu.
HMENU holder(void* menu, int top, int sub) {
    HMENU bar = static_cast<HMENU>(menu);
    if (!bar) return nullptr;
    return sub < 0 ? bar : GetSubMenu(bar, top);
}

// Paired with holder(): (2, -1) gives the bar and 2, while (2, 3) gives the popup under 2 and 3.
int position(int top, int sub) { return sub < 0 ? top : sub; }

// The menu's mnemonic prefix: Alt and the letter after it open a top-level menu.
constexpr char Mnemonic = '&';

// State flags ModifyMenu would otherwise reset.
constexpr UINT KeptStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK;

}  // namespace

int Win32MenuAccess::topCount() {
    if (!menu) return 0;
    int count = GetMenuItemCount(static_cast<HMENU>(menu));
    return count < 0 ? 0 : count;
}

int Win32MenuAccess::subCount(int top) {
    if (!menu) return -1;
    HMENU popup = GetSubMenu(static_cast<HMENU>(menu), top);
    // -1 marks an item that opens no popup; an empty popup gives 0.
    if (!popup) return -1;
    int count = GetMenuItemCount(popup);
    return count < 0 ? 0 : count;
}

std::string Win32MenuAccess::text(int top, int sub) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return {};
    wchar_t buffer[TextCapacity] = {};
    int length = GetMenuStringW(owner, UINT(position(top, sub)), buffer, TextCapacity, MF_BYPOSITION);
    if (length <= 0) return {};
    const std::string shown = Win32Text::toCp1252(buffer, size_t(length));
    return sub < 0 ? menuTextWithoutMnemonic(shown, Mnemonic) : shown;
}

uint32_t Win32MenuAccess::id(int top, int sub) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return 0;
    // An item that opens a popup has no command id and gives 0xFFFFFFFF, not 0.
    return uint32_t(GetMenuItemID(owner, position(top, sub)));
}

void Win32MenuAccess::setText(int top, int sub, const char* text) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return;
    UINT where = UINT(position(top, sub));
    UINT state = GetMenuState(owner, where, MF_BYPOSITION);
    if (state == UINT(-1)) return;
    // For a popup item the state's high byte is its item count, which the mask drops: 0x0511 (five
    // items, greyed) leaves 0x01.
    UINT flags = MF_BYPOSITION | MF_STRING | (state & KeptStateFlags);
    UINT_PTR newId = GetMenuItemID(owner, int(where));
    // ModifyMenuW takes the popup's handle in place of an id here; without it the item would lose
    // its submenu.
    if (HMENU popup = GetSubMenu(owner, int(where))) {
        flags |= MF_POPUP;
        newId = reinterpret_cast<UINT_PTR>(popup);
    }
    const std::string plain = text ? text : "";
    std::wstring wide = Win32Text::toWide((sub < 0 ? menuTextWithMnemonic(plain, Mnemonic) : plain).c_str());
    ModifyMenuW(owner, where, flags, newId, wide.c_str());
}

void Win32MenuAccess::setChecked(int top, int sub, bool checked) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return;
    CheckMenuItem(owner, UINT(position(top, sub)), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Win32MenuAccess::isChecked(int top, int sub) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return false;
    UINT state = GetMenuState(owner, UINT(position(top, sub)), MF_BYPOSITION);
    // A failed lookup has all bits set, so without the first test a missing item would count as
    // checked.
    return state != UINT(-1) && (state & MF_CHECKED) != 0;
}

void Win32MenuAccess::redraw() {
    if (window) DrawMenuBar(reinterpret_cast<HWND>(window));
}

bool Win32MenuAccess::isDisabled(int top, int sub) {
    HMENU owner = holder(menu, top, sub);
    if (!owner) return false;
    UINT state = GetMenuState(owner, UINT(position(top, sub)), MF_BYPOSITION);
    return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}
