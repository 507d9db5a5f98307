/*
 * Copies a menu definition into a vector of top-level entries and answers lookups by position from
 * it. Reads and edits go through at(), which turns a (top, sub) pair into an item or null, so a
 * position outside the menu reads as empty text or id 0 and an edit there does nothing.
 * findCommand goes the other way, from a command id to its item.
 */
#include "platform/scripted/ScriptedMenuAccess.h"

#include "platform/MenuDefinition.h"

ScriptedMenuAccess::ScriptedMenuAccess(const std::vector<MenuTopDefinition>& definition) {
    for (const MenuTopDefinition& top : definition) {
        Top made;
        made.item = {top.item.text ? top.item.text : "", top.item.id, top.item.disabled};
        made.hasPopup = !top.submenu.empty();
        for (const MenuItemDefinition& sub : top.submenu)
            made.submenu.push_back({sub.text ? sub.text : "", sub.id, sub.disabled});
        tops.push_back(made);
    }
}

// -1 stands for both a missing entry and one without a popup.
int ScriptedMenuAccess::subCount(int top) {
    if (top < 0 || top >= int(tops.size()) || !tops[size_t(top)].hasPopup) return -1;
    return int(tops[size_t(top)].submenu.size());
}

ScriptedMenuAccess::Item* ScriptedMenuAccess::at(int top, int sub) {
    if (top < 0 || top >= int(tops.size())) return nullptr;
    Top& entry = tops[size_t(top)];
    // A sub of -1 addresses the top-level entry itself: text(2, -1) reads the third title of the
    // bar.
    if (sub == -1) return &entry.item;
    if (sub < 0 || sub >= int(entry.submenu.size())) return nullptr;
    return &entry.submenu[size_t(sub)];
}

std::string ScriptedMenuAccess::text(int top, int sub) {
    const Item* item = at(top, sub);
    return item ? item->text : std::string();
}

uint32_t ScriptedMenuAccess::id(int top, int sub) {
    const Item* item = at(top, sub);
    return item ? item->id : 0;
}

void ScriptedMenuAccess::setChecked(int top, int sub, bool checked) {
    if (Item* item = at(top, sub)) item->checked = checked;
}

void ScriptedMenuAccess::setText(int top, int sub, const char* text) {
    if (Item* item = at(top, sub)) item->text = text ? text : "";
}

const ScriptedMenuAccess::Item* ScriptedMenuAccess::findCommand(uint32_t commandId) const {
    for (const Top& top : tops) {
        // If several items share an id, the first in menu order wins.
        if (!top.hasPopup && top.item.id == commandId) return &top.item;
        for (const Item& sub : top.submenu)
            if (sub.id == commandId) return &sub;
    }
    return nullptr;
}
