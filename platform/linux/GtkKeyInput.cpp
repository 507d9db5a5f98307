/*
 * Turns GDK key events into key table calls, and clipboard text into input events. A key is
 * offered to the table by its symbol's name first and by its characters only if that is refused.
 * Pasted text bypasses the table and arrives through a callback; no key state is kept here.
 */
#include "platform/linux/GtkKeyInput.h"

#include <gtk/gtk.h>

#include "platform/Cp1252.h"
#include "platform/InputEvents.h"
#include "platform/KeyTable.h"

char32_t GtkKeyInput::typedCharacter(const GdkEventKey* event) {
    return gdk_keyval_to_unicode(event->keyval);
}

char32_t GtkKeyInput::unshiftedCharacter(const GdkEventKey* event) {
    GdkDisplay* display = event->window ? gdk_window_get_display(event->window) : gdk_display_get_default();
    if (!display) return typedCharacter(event);
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    // The keymap is the one of now; the event's key symbol was found with the one of
    // its arrival. When they no longer agree the key was remapped in between.
    guint now = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(event->state),
                                             event->group, &now, nullptr, nullptr, nullptr) ||
        now != event->keyval)
        return typedCharacter(event);
    guint unshifted = 0;
    // Dropping the modifiers but keeping the group stays in the same layout: Shift+1 on a US
    // keyboard typed '!', and this finds '1'.
    if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0),
                                             event->group, &unshifted, nullptr, nullptr, nullptr))
        return 0;
    return gdk_keyval_to_unicode(unshifted);
}

uint8_t GtkKeyInput::modifiers(const GdkEventKey* event) {
    uint8_t flags = 0;
    if (event->state & GDK_SHIFT_MASK) flags |= InputEvent::ShiftHeld;
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK))
        flags |= InputEvent::ShortcutHeld;
    return flags;
}

bool GtkKeyInput::isPaste(const GdkEventKey* event) {
    if (event->type != GDK_KEY_PRESS) return false;
    // Caps Lock and Num Lock are masked out, so they cannot spoil the exact comparisons below;
    // Ctrl+Shift+V leaves two bits and matches neither.
    const guint mods = event->state & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK);
    // With Caps Lock on, Ctrl+V arrives as a capital V.
    const guint key = gdk_keyval_to_lower(event->keyval);
    return (mods == GDK_CONTROL_MASK && key == GDK_KEY_v) ||
           (mods == GDK_SHIFT_MASK && (key == GDK_KEY_Insert || key == GDK_KEY_KP_Insert));
}

std::string GtkKeyInput::toLatin1(const char* utf8) {
    std::string text;
    // The loop below steps by lead bytes without checking them, so malformed text must be refused
    // whole; null gives an empty string.
    if (!utf8 || !g_utf8_validate(utf8, -1, nullptr)) return text;
    for (const char* p = utf8; *p; p = g_utf8_next_char(p)) {
        uint8_t byte = 0;
        if (cp1252::toByte(uint32_t(g_utf8_get_char(p)), &byte)) text.push_back(char(byte));
    }
    return text;
}

void GtkKeyInput::pasteArrived(void*, const char* text, void* self) {
    static_cast<GtkKeyInput*>(self)->input.text(toLatin1(text));
}

void GtkKeyInput::handle(const GdkEventKey* event) {
    const auto edge = event->type == GDK_KEY_PRESS ? KeyTable::Edge::Press : KeyTable::Edge::Release;
    const uint32_t keycode = event->hardware_keycode;
    const uint8_t flags = modifiers(event);
    if (isPaste(event)) {
        GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        // The text may come on a later pass of the main loop, so this object must outlive the
        // request.
        gtk_clipboard_request_text(
            clipboard, [](GtkClipboard* c, const gchar* text, gpointer self) { pasteArrived(c, text, self); },
            this);
    }
    // A paste press still reaches the table, carrying its modifier flags.
    if (keys.namedKey(keycode, gdk_keyval_name(event->keyval), edge, flags)) return;
    keys.characterKey(keycode, unshiftedCharacter(event), typedCharacter(event), edge, flags);
}

void GtkKeyInput::focusLost() { keys.focusLost(); }
