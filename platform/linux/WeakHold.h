#pragma once
#include <glib-object.h>

// `held` points to `now` until that object is finalized, when GLib clears it: an object
// that goes is never taken for another one made at the same address.
template <typename T>
void holdWeakly(T*& held, T* now) {
    if (held == now) return;
    if (held) g_object_remove_weak_pointer(G_OBJECT(held), reinterpret_cast<gpointer*>(&held));
    held = now;
    if (held) g_object_add_weak_pointer(G_OBJECT(held), reinterpret_cast<gpointer*>(&held));
}
