#include "platform/linux/GtkKeyInput.h"

#include <gtk/gtk.h>

#include "platform/linux/LinuxKeyState.h"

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
    if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, GdkModifierType(0),
                                             event->group, &unshifted, nullptr, nullptr, nullptr))
        return 0;
    return gdk_keyval_to_unicode(unshifted);
}

void GtkKeyInput::handle(const GdkEventKey* event) {
    const auto edge =
        event->type == GDK_KEY_PRESS ? LinuxKeyState::Edge::Press : LinuxKeyState::Edge::Release;
    const uint32_t keycode = event->hardware_keycode;
    if (keys.namedKey(keycode, gdk_keyval_name(event->keyval), edge)) return;
    keys.characterKey(keycode, unshiftedCharacter(event), typedCharacter(event), edge);
}

void GtkKeyInput::focusLost() { keys.focusLost(); }
