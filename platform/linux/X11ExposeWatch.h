#pragma once

typedef struct _GdkWindow GdkWindow;

// Tells when an X11 toplevel has been exposed for the first time. The server sends an
// Expose only to a window that is viewable, so from then on what is put into the
// window reaches the screen; before it, a put may land in a window not yet mapped and
// be lost. Reads the events GDK reads (an event filter) and takes none of them.
class X11ExposeWatch {
public:
    X11ExposeWatch() = default;
    X11ExposeWatch(const X11ExposeWatch&) = delete;
    X11ExposeWatch& operator=(const X11ExposeWatch&) = delete;
    ~X11ExposeWatch();

    // Starts watching the realized toplevel `window`. False where it cannot be watched
    // (a display that is not X11); then exposed() stays false.
    bool watch(GdkWindow* window);
    bool exposed() const { return seen; }
    // Stops watching; exposed() keeps what was seen.
    void stop();

private:
    GdkWindow* watched = nullptr;
    unsigned long xid = 0;
    bool seen = false;

    friend struct X11ExposeWatchFilter;
};
