#include "platform/linux/GtkForeground.h"

#include <gtk/gtk.h>

#include "platform/linux/WeakHold.h"

GtkForeground::~GtkForeground() { setWindow(nullptr); }

void GtkForeground::setWindow(GtkWindow* mainWindow) {
    if (window && handler) g_signal_handler_disconnect(window, handler);
    handler = 0;
    // A window that goes takes its handler with it, and the weak pointer forgets it.
    holdWeakly(window, mainWindow);
    active = false;
    if (!window) return;
    handler = g_signal_connect(window, "notify::is-active", G_CALLBACK(onActiveChanged), this);
    active = gtk_window_is_active(window);
}

void GtkForeground::onActiveChanged(GObject* changed, GParamSpec*, void* self) {
    static_cast<GtkForeground*>(self)->active = gtk_window_is_active(GTK_WINDOW(changed));
}
