/*
 * Sets a flag when a chosen X11 window gets an Expose event, seen through a GDK filter. watch()
 * ends any earlier watch first; the destructor calls stop() because the filter holds the object's
 * address.
 */
#include "platform/linux/X11ExposeWatch.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xlib.h>

struct X11ExposeWatchFilter {
    static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
        auto* watch = static_cast<X11ExposeWatch*>(self);
        const auto* event = static_cast<const XEvent*>(xevent);
        if (event->type == Expose && event->xexpose.window == watch->xid) watch->seen = true;
        return GDK_FILTER_CONTINUE;
    }
};

X11ExposeWatch::~X11ExposeWatch() { stop(); }

bool X11ExposeWatch::watch(GdkWindow* window) {
    stop();
    if (!window || !GDK_IS_X11_WINDOW(window)) return false;
    // The reference keeps the window alive until stop() has taken the filter off.
    watched = GDK_WINDOW(g_object_ref(window));
    xid = gdk_x11_window_get_xid(window);
    seen = false;
    gdk_window_add_filter(watched, X11ExposeWatchFilter::filter, this);
    return true;
}

void X11ExposeWatch::stop() {
    if (!watched) return;
    gdk_window_remove_filter(watched, X11ExposeWatchFilter::filter, this);
    g_object_unref(watched);
    watched = nullptr;
}
