// The Windows program's entry: installs the Win32 backend, builds the process-wide
// objects and runs the shared start-up, main loop and shut-down.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <utility>

#include "app/ProcessObjects.h"
#include "app/Shell.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32Platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The manifest asks for version 6 of the common controls; loading them here makes
    // the push buttons and dialogs use it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The backend first: the process-wide objects use it while they are built.
    Win32Platform platform;
    ProcessObjects objects;
    Shell shell(objects,
                [instance, &platform](FrameSource& frame, InputEvents& pointer, const char* className) {
                    auto window = std::make_unique<Win32MainWindow>(frame, pointer, instance, className);
                    window->setKeyState(&platform.keys);
                    window->setAccessibleFrame(&platform.accessible);
                    return std::unique_ptr<MainWindow>(std::move(window));
                });
    return shell.run();
}
