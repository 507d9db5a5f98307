// The desktop program's entry on Linux. Until the shared start-up and main loop exist,
// it shows the window with a test pattern in the frame, the menu and the buttons.
#include <gtk/gtk.h>

#include <cstdio>

#include "app/MouseDevice.h"
#include "gfx/FrameImage.h"
#include "platform/linux/GtkMainWindow.h"
#include "platform/linux/LinuxPlatform.h"

namespace {

constexpr uint32_t StepMs = 40;
constexpr uint16_t QuitCommand = 40024;

void drawTestPattern(FrameImage& frame, uint32_t step, const MouseDevice& mouse)
{
    for (int32_t y = 0; y < frame.grid.height; ++y) {
        uint32_t* row = frame.grid.row(y);
        for (int32_t x = 0; x < frame.grid.width; ++x) {
            const uint32_t r = uint32_t(x * 255 / frame.grid.width);
            const uint32_t g = uint32_t(y * 255 / frame.grid.height);
            const uint32_t b = ((uint32_t(x) + step * 4) / 40) % 2 ? 0xC0u : 0x40u;
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    // A white cross at the pointer, red while the left button is down.
    const uint32_t colour = mouse.primaryDown ? 0xFFFF0000u : 0xFFFFFFFFu;
    if (mouse.x < frame.grid.width && mouse.y < frame.grid.height) {
        frame.drawHLine(0, mouse.y, frame.grid.width - 1, colour);
        frame.drawVLine(mouse.x, 0, frame.grid.height - 1, colour);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    g_set_prgname(PELLVIK_APP_ID);
    gtk_init(&argc, &argv);
    LinuxPlatform platform;

    FrameImage frame;
    setFrameImage(&frame);
    MouseDevice mouse;
    {
        GtkMainWindow window(frame, mouse, nullptr, "Fr\xE5ga Pellvik", platform.buttons,
                             platform.keyInput, platform.foreground);
        window.setMenu(GtkMainWindow::MenuResource);
        window.setIcon(341);
        window.setFrameSize(FrameImage::Width, FrameImage::Height);
        ButtonBar& bar = window.buttonBar();
        bar.init(402, 2, 135);
        bar.add(new BarButton("[bgrp_clientwww]", 40009), 38);
        bar.add(new BarButton("[bgrp_send]", 40031), 49);
        bar.add(new BarButton("", 0), 261);
        window.create();

        uint32_t step = 0;
        uint32_t next = platform.clock.nowMs();
        while (!window.quitRequested()) {
            window.pumpMessages();
            drawTestPattern(frame, step++, mouse);
            window.present();
            const uint16_t command = window.takeCommand();
            if (command == QuitCommand)
                window.close();
            next += StepMs;
            const uint32_t now = platform.clock.nowMs();
            if (int32_t(next - now) > 0)
                platform.clock.sleepMs(next - now);
            else
                next = now;
        }
    }
    setFrameImage(nullptr);
    return 0;
}
