#pragma once
#include "platform/Foreground.h"

// Whether the main window is in front, as the test sets it; true until changed.
class ScriptedForeground : public Foreground {
public:
    bool mainWindowIsForeground() override {
        ++queries;
        return foreground;
    }
    void setForeground(bool inFront) { foreground = inFront; }

    bool foreground = true;
    int queries = 0;
};
