#include "platform/linux/GtkForeground.h"

#include <gtk/gtk.h>

GtkForeground::~GtkForeground() { setWindow(nullptr); }

void GtkForeground::setWindow(GtkWindow* mainWindow) {
    if (window) {
        g_signal_handler_disconnect(window, handler);
        g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }
    window = mainWindow;
    handler = 0;
    active = false;
    if (!window) return;
    // A window that goes takes its handler with it, and the weak pointer forgets it.
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    handler = g_signal_connect(window, "notify::is-active", G_CALLBACK(onActiveChanged), this);
    active = gtk_window_is_active(window);
}

void GtkForeground::onActiveChanged(GObject* changed, GParamSpec*, void* self) {
    static_cast<GtkForeground*>(self)->active = gtk_window_is_active(GTK_WINDOW(changed));
}
