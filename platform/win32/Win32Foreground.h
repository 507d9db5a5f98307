#pragma once
#include "platform/Foreground.h"

// True when the foreground window is the program's main window (mainWindow()); false
// while no main window exists.
class Win32Foreground : public Foreground {
public:
    bool mainWindowIsForeground() override;
};
