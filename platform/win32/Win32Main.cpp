// The Windows program's entry: installs the Win32 backend, builds the process-wide
// objects and runs the shared start-up, main loop and shut-down.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "app/ProcessObjects.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32Platform.h"

#ifdef PELLVIK_HAVE_SHELL
#include "app/Shell.h"
#else
#include "gfx/FrameImage.h"
#include "platform/Clock.h"
#endif

namespace {

#ifndef PELLVIK_HAVE_SHELL
// Until the shared shell is linked in: the window with its buttons and a test pattern.
int runTestPattern(ProcessObjects& objects, HINSTANCE instance) {
    Win32MainWindow window(&objects.context, instance, "Fr\xE5ga Pellvik");
    window.setMenu(128);
    window.setIcon(341);
    window.setFrameSize(400, 320);
    window.buttonBar().init(402, 2, 135);
    window.buttonBar().add(new BarButton("[bgrp_clientwww]", 40009), 38);
    window.buttonBar().add(new BarButton("[bgrp_send]", 40031), 49);
    window.buttonBar().add(new BarButton("", 0), 261);
    window.create();
    setMainWindow(&window);
    FrameImage& frame = objects.context.frameImage;
    uint32_t step = 0;
    while (!window.quitRequested()) {
        window.pumpMessages();
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                *frame.pixelAt(x, y) = 0xFF000000u | uint32_t((x + step) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                       ((x ^ y) & 0x80 ? 0xFF : 0);
        ++step;
        window.present();
        if (window.takeCommand() == 40024) window.close();
        services().clock->sleepMs(40);
    }
    setMainWindow(nullptr);
    return 0;
}
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The manifest asks for version 6 of the common controls; loading them here makes
    // the push buttons and dialogs use it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The backend first: the process-wide objects use it while they are built.
    Win32Platform platform;
    ProcessObjects objects;
#ifdef PELLVIK_HAVE_SHELL
    Shell shell(objects, [instance](SystemContext& context, const char* className) {
        return std::unique_ptr<MainWindow>(new Win32MainWindow(&context, instance, className));
    });
    return shell.run();
#else
    return runTestPattern(objects, instance);
#endif
}
