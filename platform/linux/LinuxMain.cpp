// The desktop program's entry on Linux: GTK first, then the platform backend, then the
// process-wide objects, then the shared shell, which runs start-up, the main loop and
// shut-down on this thread.
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <memory>

#include "app/ProcessObjects.h"
#include "app/Shell.h"
#include "platform/linux/GtkMainWindow.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/TextCodec.h"

int main(int argc, char** argv) {
    // Pango reads fontconfig's configuration and font caches on a thread of its own once
    // this thread's font map exists. Made first, that runs while GTK opens the display and
    // loads its theme, so the menu bar's first text does not wait for it. GTK's widgets
    // use this same font map.
    pango_cairo_font_map_get_default();
    // The application id names the window's class and, on Wayland, its app id, so the
    // desktop matches the window with the installed desktop file and icon.
    g_set_prgname(PELLVIK_APP_ID);
    gdk_set_program_class(PELLVIK_APP_ID);
    g_set_application_name(textcodec::toUtf8(Shell::Title).c_str());
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "fraga-pellvik: cannot open the display\n");
        return 1;
    }

    LinuxPlatform platform;
    int result = 0;
    {
        ProcessObjects objects;
        Shell shell(objects, [&platform](FrameSource& frame, InputEvents& pointer, const char* className) {
            auto window = std::make_unique<GtkMainWindow>(frame, pointer, className, platform.buttons,
                                                          platform.keyInput, platform.foreground);
            window->setAccessibleFrame(&platform.accessible);
            return window;
        });
        result = shell.run();
    }
    return result;
}
