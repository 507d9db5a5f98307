/*
 * Holds the program's own copy of the menu bar and keeps the page's HTML menu in step with it. The
 * constructor copies the definition, build sends it whole as JSON, and later text and check
 * changes go out one at a time by position. Questions about the menu are answered from the copy,
 * without asking the page. Texts are stored in the program's single-byte form and become UTF-8
 * only on the way out.
 */
#include "platform/web/WebMenuAccess.h"

#include "platform/MenuDefinition.h"
#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"

namespace {

// The page reads this mark as the menus' Alt letter.
constexpr char Mnemonic = '&';

std::string jsonText(const std::string& latin1) {
    std::string out = "\"";
    // The bytes are taken as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char and fail the 0x20 test. Control characters are dropped, not escaped, so a tab in
    // a text disappears.
    for (unsigned char c : cp1252::toUtf8(latin1.c_str())) {
        if (c == '"' || c == '\\') out += '\\';
        if (c >= 0x20) out += char(c);
    }
    return out + "\"";
}

}  // namespace

WebMenuAccess::WebMenuAccess(const std::vector<MenuTopDefinition>& definition) {
    for (const MenuTopDefinition& top : definition) {
        Top made;
        made.item = {top.item.text, top.item.id, top.item.disabled};
        made.hasPopup = !top.submenu.empty();
        for (const MenuItemDefinition& item : top.submenu)
            made.submenu.push_back({item.text, item.id, item.disabled, item.checkable, false});
        tops.push_back(made);
    }
}

void WebMenuAccess::build() {
    std::string json = "[";
    for (size_t t = 0; t < tops.size(); ++t) {
        const Top& top = tops[t];
        if (t) json += ",";
        // Only bar entries get the Alt letter mark; submenu texts go out as they are.
        json += "{\"text\":" + jsonText(menuTextWithMnemonic(top.item.text, Mnemonic)) + ",\"id\":" + std::to_string(top.item.id) +
                ",\"disabled\":" + (top.item.disabled ? "true" : "false") + ",\"items\":[";
        for (size_t s = 0; s < top.submenu.size(); ++s) {
            const Item& item = top.submenu[s];
            if (s) json += ",";
            json += "{\"text\":" + jsonText(item.text) + ",\"id\":" + std::to_string(item.id) +
                    ",\"disabled\":" + (item.disabled ? "true" : "false") +
                    ",\"checkable\":" + (item.checkable ? "true" : "false") + "}";
        }
        json += "]}";
    }
    pellvikPageMenu((json + "]").c_str());
}

// A negative sub means the bar entry itself, so (0, -1) is the first entry and (0, 0) its first
// item. The pointer stays valid because tops is filled once, in the constructor.
WebMenuAccess::Item* WebMenuAccess::at(int top, int sub) {
    if (top < 0 || top >= int(tops.size())) return nullptr;
    if (sub < 0) return &tops[size_t(top)].item;
    std::vector<Item>& items = tops[size_t(top)].submenu;
    return sub < int(items.size()) ? &items[size_t(sub)] : nullptr;
}

int WebMenuAccess::subCount(int top) {
    // -1 tells an entry without a popup, or a position off the bar, from a real count.
    if (top < 0 || top >= int(tops.size()) || !tops[size_t(top)].hasPopup) return -1;
    return int(tops[size_t(top)].submenu.size());
}

std::string WebMenuAccess::text(int top, int sub) {
    const Item* item = at(top, sub);
    return item ? item->text : std::string();
}

uint32_t WebMenuAccess::id(int top, int sub) {
    const Item* item = at(top, sub);
    return item ? item->id : 0;
}

void WebMenuAccess::setText(int top, int sub, const char* text) {
    Item* item = at(top, sub);
    if (!item) return;
    item->text = text ? text : "";
    // The mark is added only to what the page shows, so text() returns exactly what was set.
    const std::string shown = sub < 0 ? menuTextWithMnemonic(item->text, Mnemonic) : item->text;
    pellvikPageMenuText(top, sub, cp1252::toUtf8(shown.c_str()).c_str());
}

void WebMenuAccess::setChecked(int top, int sub, bool checked) {
    Item* item = at(top, sub);
    // Setting the state an item already has sends nothing to the page.
    if (!item || item->checked == checked) return;
    item->checked = checked;
    pellvikPageMenuChecked(top, sub, checked ? 1 : 0);
}

bool WebMenuAccess::offers(uint32_t commandId) const {
    for (const Top& top : tops) {
        // An entry with a popup only opens it, so its own id is no command. With duplicate ids,
        // one enabled item is enough.
        if (!top.hasPopup && top.item.id == commandId && !top.item.disabled) return true;
        for (const Item& item : top.submenu) {
            if (item.id == commandId && !item.disabled) return true;
        }
    }
    return false;
}
