#pragma once
#include "platform/Foreground.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _GObject GObject;
typedef struct _GParamSpec GParamSpec;

// The main window is the foreground window when GTK reports it active (it holds the
// keyboard focus of the desktop). Without a window it is not. The state is kept from
// GTK's notifications, so that the several reads of every step cost no GTK call.
class GtkForeground : public Foreground {
public:
    GtkForeground() = default;
    GtkForeground(const GtkForeground&) = delete;
    GtkForeground& operator=(const GtkForeground&) = delete;
    ~GtkForeground();

    void setWindow(GtkWindow* mainWindow);
    bool mainWindowIsForeground() override { return window && active; }

private:
    static void onActiveChanged(GObject* window, GParamSpec*, void* self);

    GtkWindow* window = nullptr;  // not owned; cleared when the window goes
    unsigned long handler = 0;
    bool active = false;
};
