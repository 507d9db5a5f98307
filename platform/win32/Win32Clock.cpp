#include "platform/win32/Win32Clock.h"

#include <windows.h>
#include <mmsystem.h>

#include "platform/MainWindow.h"

namespace {
constexpr UINT TimerResolutionMs = 1;
// A pump this long after the quiet wait is not the one right after the sleep (a sleep
// inside a dialog, say): it runs.
constexpr uint32_t QuietWakeFreshMs = 2;
// Set and taken on the window's thread.
bool quietWake = false;
uint32_t quietWakeAt = 0;
}  // namespace

bool Win32Clock::takeQuietWake() {
    const bool quiet = quietWake && timeGetTime() - quietWakeAt <= QuietWakeFreshMs;
    quietWake = false;
    return quiet;
}

Win32Clock::Win32Clock() { periodRaised = timeBeginPeriod(TimerResolutionMs) == TIMERR_NOERROR; }

Win32Clock::~Win32Clock() {
    if (periodRaised) timeEndPeriod(TimerResolutionMs);
}

uint32_t Win32Clock::nowMs() { return timeGetTime(); }

// Messages for the window are handled as they arrive rather than at the next pump. Under
// Wine a key press becomes a message only while the program waits for messages, and
// its character is looked up in the X keyboard mapping of that moment: input tools that
// map a spare key for one character (on-screen keyboards, xdotool) take the mapping
// back right after the press.
void Win32Clock::sleepMs(uint32_t ms) {
    quietWake = false;
    const uint32_t start = timeGetTime();
    for (;;) {
        const uint32_t elapsed = timeGetTime() - start;
        if (elapsed >= ms) return;
        const DWORD left = ms - elapsed;
        MainWindow* window = mainWindow();
        if (!window) {
            Sleep(left);
            return;
        }
        if (MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
            WAIT_OBJECT_0) {
            quietWake = true;
            quietWakeAt = timeGetTime();
            return;
        }
        window->pumpMessages();
        if (window->quitRequested()) return;
    }
}
