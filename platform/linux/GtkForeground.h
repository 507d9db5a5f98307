#pragma once
#include "platform/Foreground.h"

typedef struct _GtkWindow GtkWindow;

// The main window is the foreground window when GTK reports it active (it holds the
// keyboard focus of the desktop). Without a window it is not.
class GtkForeground : public Foreground {
public:
    void setWindow(GtkWindow* mainWindow) { window = mainWindow; }
    bool mainWindowIsForeground() override;

private:
    GtkWindow* window = nullptr;  // not owned
};
