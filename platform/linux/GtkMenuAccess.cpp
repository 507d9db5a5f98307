/*
 * Builds a GTK menu bar from a list of definitions and lets callers read and change its items by
 * position. The constructor creates the widgets and records each one with its id in tops, in
 * definition order. The position methods look items up there through entryAt, where a negative sub
 * means the top-level item itself. A chosen item takes the other way round: activated reads the id
 * stored on the widget and passes it to the handler.
 */
#include "platform/linux/GtkMenuAccess.h"

#include <gtk/gtk.h>

#include "platform/linux/TextCodec.h"
#include "platform/MenuDefinition.h"

namespace {
constexpr const char* IdKey = "pellvik-command";
// GTK's mnemonic prefix.
constexpr char Mnemonic = '_';

// A top-level item opens with Alt and its first letter: the label marks it.
void setTopLabel(GtkWidget* item, const char* latin1) {
    // Without this GTK would show the marker as a plain underscore. Submenu labels are set without
    // it, so an underscore in them stays literal.
    gtk_menu_item_set_use_underline(GTK_MENU_ITEM(item), TRUE);
    gtk_menu_item_set_label(GTK_MENU_ITEM(item),
                            textcodec::toUtf8(menuTextWithMnemonic(latin1, Mnemonic).c_str()).c_str());
}

// An item with nothing to say (the blank one at the end of the bar) is no item for a
// screen reader.
void hideIfBlank(GtkWidget* item, const char* latin1) {
    // True for an empty text as well as for one made of spaces only.
    const std::string text = latin1;
    if (text.find_first_not_of(' ') == std::string::npos) {
        atk_object_set_role(gtk_widget_get_accessible(item), ATK_ROLE_REDUNDANT_OBJECT);
    }
}
}  // namespace

GtkMenuAccess::GtkMenuAccess(const std::vector<MenuTopDefinition>& definition, CommandHandler handler)
    : onCommand(std::move(handler)) {
    bar = gtk_menu_bar_new();
    for (const MenuTopDefinition& topDefinition : definition) {
        Top top;
        // A top-level item without a submenu is a command of its own: newItem connects its signal,
        // and subCount answers -1 for it.
        top.opensSubmenu = !topDefinition.submenu.empty();
        const MenuItemDefinition& item = topDefinition.item;
        top.entry = {newItem(item, top.opensSubmenu), item.id};
        // Replaces the plain label newItem gave the item with one that carries the mnemonic.
        setTopLabel(top.entry.item, item.text);
        hideIfBlank(top.entry.item, item.text);
        if (top.opensSubmenu) {
            GtkWidget* menu = gtk_menu_new();
            for (const MenuItemDefinition& subItem : topDefinition.submenu) {
                GtkWidget* widget = newItem(subItem, false);
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
                top.submenu.push_back({widget, subItem.id});
            }
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(top.entry.item), menu);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top.entry.item);
        tops.push_back(std::move(top));
    }
}

GtkWidget* GtkMenuAccess::newItem(const MenuItemDefinition& definition, bool opensSubmenu) {
    const std::string label = textcodec::toUtf8(definition.text);
    GtkWidget* item = definition.checkable ? gtk_check_menu_item_new_with_label(label.c_str())
                                           : gtk_menu_item_new_with_label(label.c_str());
    const uint16_t id = definition.id;
    const bool disabled = definition.disabled;
    // The id travels inside the pointer value itself, so there is nothing to allocate or free.
    g_object_set_data(G_OBJECT(item), IdKey, GUINT_TO_POINTER(id));
    gtk_widget_set_sensitive(item, !disabled);
    // GTK also activates an item when its submenu opens, which would post a command nobody chose.
    // The signal holds a raw pointer to this object, and the destructor disconnects nothing, so
    // the object must outlive the items' last activation.
    if (!opensSubmenu) g_signal_connect(item, "activate", G_CALLBACK(&GtkMenuAccess::activated), this);
    return item;
}

// Returns null for a position outside the bar. With three tops, (2, -1) is the last top-level
// item, (2, 0) the first item of its submenu and (3, -1) null. The pointer stays valid because
// tops and the submenus grow only in the constructor.
const GtkMenuAccess::Entry* GtkMenuAccess::entryAt(int top, int sub) const {
    if (top < 0 || size_t(top) >= tops.size()) return nullptr;
    if (sub < 0) return &tops[size_t(top)].entry;
    const std::vector<Entry>& submenu = tops[size_t(top)].submenu;
    return size_t(sub) < submenu.size() ? &submenu[size_t(sub)] : nullptr;
}

int GtkMenuAccess::topCount() { return int(tops.size()); }

int GtkMenuAccess::subCount(int top) {
    // Tells "no submenu here" or a bad position (-1) apart from a number of items.
    if (top < 0 || size_t(top) >= tops.size() || !tops[size_t(top)].opensSubmenu) return -1;
    return int(tops[size_t(top)].submenu.size());
}

std::string GtkMenuAccess::text(int top, int sub) {
    const Entry* entry = entryAt(top, sub);
    if (!entry) return {};
    const std::string shown = textcodec::fromUtf8(gtk_menu_item_get_label(GTK_MENU_ITEM(entry->item)));
    // Only top-level labels hold the marker, so only they have it taken out again.
    return sub < 0 ? menuTextWithoutMnemonic(shown, Mnemonic) : shown;
}

uint32_t GtkMenuAccess::id(int top, int sub) {
    const Entry* entry = entryAt(top, sub);
    return entry ? entry->id : 0;
}

void GtkMenuAccess::setText(int top, int sub, const char* newText) {
    // gtk_menu_item_set_label keeps the item, so its id and its submenu stay.
    const Entry* entry = entryAt(top, sub);
    if (!entry) return;
    // A null text clears the label.
    if (!newText) newText = "";
    if (sub < 0)
        setTopLabel(entry->item, newText);
    else
        gtk_menu_item_set_label(GTK_MENU_ITEM(entry->item), textcodec::toUtf8(newText).c_str());
}

void GtkMenuAccess::setChecked(int top, int sub, bool checked) {
    const Entry* entry = entryAt(top, sub);
    // An item built without the checkable flag has no state to set, so the call does nothing.
    if (!entry || !GTK_IS_CHECK_MENU_ITEM(entry->item)) return;
    // Setting the state activates the item; that is not the player's choice.
    g_signal_handlers_block_by_func(entry->item, reinterpret_cast<void*>(&GtkMenuAccess::activated), this);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry->item), checked ? TRUE : FALSE);
    // Must name the same function and data as the block above, or the item would no longer report
    // the player's choices.
    g_signal_handlers_unblock_by_func(entry->item, reinterpret_cast<void*>(&GtkMenuAccess::activated), this);
}

bool GtkMenuAccess::isChecked(int top, int sub) const {
    const Entry* entry = entryAt(top, sub);
    return entry && GTK_IS_CHECK_MENU_ITEM(entry->item) &&
           gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(entry->item));
}

void GtkMenuAccess::redraw() { gtk_widget_queue_draw(bar); }

void GtkMenuAccess::activated(GtkWidget* item, void* self) {
    auto* access = static_cast<GtkMenuAccess*>(self);
    const auto id = uint16_t(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), IdKey)));
    // Calling an empty std::function would throw, here in the middle of a GTK signal.
    if (access->onCommand) access->onCommand(id);
}
