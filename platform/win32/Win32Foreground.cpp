#include "platform/win32/Win32Foreground.h"

#include <windows.h>

#include "platform/MainWindow.h"

namespace {
// Counted on the window's thread, which is also the only one that asks.
uint32_t foregroundChanges = 0;
}  // namespace

void Win32Foreground::foregroundMayHaveChanged() { ++foregroundChanges; }

uint32_t Win32Foreground::foregroundChangesSoFar() { return foregroundChanges; }

bool Win32Foreground::mainWindowIsForeground() {
    MainWindow* main = mainWindow();
    const WindowId window = main ? main->window() : 0;
    if (!window) {
        askedFor = 0;
        return false;
    }
    const uint32_t now = nowMs();
    if (window != askedFor || changesSeen != foregroundChanges || now - askedAt >= AskAgainMs) {
        askedFor = window;
        changesSeen = foregroundChanges;
        askedAt = now;
        answer = systemForeground() == window;
    }
    return answer;
}

WindowId Win32Foreground::systemForeground() { return reinterpret_cast<WindowId>(GetForegroundWindow()); }

// The system's tick count: no trip to the window server.
uint32_t Win32Foreground::nowMs() { return GetTickCount(); }
