#include "platform/linux/GtkKeyInput.h"

#include <gtk/gtk.h>

#include "platform/linux/LinuxKeyState.h"

char32_t GtkKeyInput::unshiftedCharacter(const GdkEventKey* event)
{
    GdkDisplay* display = event->window ? gdk_window_get_display(event->window)
                                        : gdk_display_get_default();
    guint unshifted = 0;
    if (!display ||
        !gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display),
                                             event->hardware_keycode, GdkModifierType(0),
                                             event->group, &unshifted, nullptr, nullptr,
                                             nullptr))
        return 0;
    return gdk_keyval_to_unicode(unshifted);
}

void GtkKeyInput::handle(const GdkEventKey* event)
{
    const auto edge =
        event->type == GDK_KEY_PRESS ? LinuxKeyState::Edge::Press : LinuxKeyState::Edge::Release;
    const uint32_t keycode = event->hardware_keycode;
    if (keys.namedKey(keycode, gdk_keyval_name(event->keyval), edge))
        return;
    const char32_t character = unshiftedCharacter(event);
    if (character != 0)
        keys.characterKey(keycode, character, edge);
}

void GtkKeyInput::focusLost()
{
    keys.focusLost();
}
