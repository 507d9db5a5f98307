#pragma once
#include <cstdint>

#include "platform/Foreground.h"
#include "platform/WindowId.h"

// True when the foreground window is the program's main window (mainWindow()); false
// while no main window exists.
//
// The answer is kept and given again until the main window's procedure reports a
// message that comes with a change of the foreground (activation, focus), or until
// AskAgainMs have passed: each question to the system is a trip to its window server
// under Wine, and the game asks several times a step.
class Win32Foreground : public Foreground {
public:
    // A change of the foreground that reaches no window (another desktop taking the
    // input) is seen within this time.
    static constexpr uint32_t AskAgainMs = 250;

    virtual ~Win32Foreground() = default;
    bool mainWindowIsForeground() override;
    // Called by the main window's procedure for the messages that come with a change
    // of the foreground window; the next question asks the system again.
    static void foregroundMayHaveChanged();
    // How many such messages there have been so far.
    static uint32_t foregroundChangesSoFar();

protected:
    virtual WindowId systemForeground();
    virtual uint32_t nowMs();

private:
    WindowId askedFor = 0;  // the main window the kept answer is for
    bool answer = false;
    uint32_t askedAt = 0;
    uint32_t changesSeen = 0;
};
