#pragma once

// Whether the program's main window is the foreground (active) window. The keyboard
// device, the question screen and the main loop ask before they read keys.
class Foreground {
public:
    virtual ~Foreground() = default;
    virtual bool mainWindowIsForeground() = 0;
};
