#include "platform/win32/Win32Foreground.h"

#include <windows.h>

#include "platform/MainWindow.h"

bool Win32Foreground::mainWindowIsForeground() {
    MainWindow* main = mainWindow();
    if (!main || !main->window()) return false;
    return reinterpret_cast<WindowId>(GetForegroundWindow()) == main->window();
}
