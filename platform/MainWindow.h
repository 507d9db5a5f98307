#pragma once
#include <cstdint>

#include "platform/ButtonColumn.h"
#include "platform/WindowId.h"

class MenuAccess;

// The program's one top-level window: shows the frame 1:1 beside the button column,
// turns window events into the pointer record, one pending command and the quit flag.
// The backends (Win32MainWindow, GtkMainWindow, ScriptedMainWindow) derive from it; the
// main loop and the game see only this class. Each backend takes the frame to show (a
// FrameSource) and the pointer record to write when it is made.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    // Configuration before create(); these do nothing once the window exists.
    virtual void setMenu(int resourceId) = 0;
    virtual void setIcon(int resourceId) = 0;
    virtual void setFrameSize(int32_t width, int32_t height) = 0;
    // The buttons beside the frame; not owned, they outlive the window. Without a column
    // the window shows the frame alone.
    void setButtonColumn(ButtonColumn* buttons) { bar = buttons; }

    // Creates and shows the window and its buttons.
    virtual void create() = 0;
    // Once per pass of the main loop, and from modal dialogs when they move or repaint.
    virtual void present() = 0;
    // Dispatches every waiting event, then returns; never blocks.
    virtual void pumpMessages() = 0;
    // Leaves full screen and sets the quit flag.
    virtual void close() = 0;

    virtual WindowId window() const = 0;
    // The menu bar for translation; null when the window has none.
    virtual MenuAccess* menu() = 0;

    // The one pending command: a later store before the read replaces an earlier one.
    uint16_t takeCommand() {
        uint16_t id = pendingCommand;
        pendingCommand = 0;
        return id;
    }
    void postCommand(uint16_t id) { pendingCommand = id; }
    bool hasPendingCommand() const { return pendingCommand != 0; }
    bool quitRequested() const { return quit; }

protected:
    // What the backends do with the column; all harmless without one.
    int32_t barWidth() const { return bar ? bar->barWidth() : 0; }
    int32_t barCommandFor(WindowId sender) const { return bar ? bar->commandFor(sender) : 0; }
    void moveBar(int32_t dx, int32_t dy) const {
        if (bar) bar->moveAll(dx, dy);
    }
    void placeBar(int32_t x, int32_t y, int32_t scale, int32_t bottom) const {
        if (bar) bar->placeAll(x, y, scale, bottom);
    }
    void createBarWindows(WindowId parent, NativeButtons& natives) const {
        if (bar) bar->createWindows(parent, natives);
    }

    uint16_t pendingCommand = 0;
    bool quit = false;
    ButtonColumn* bar = nullptr;
};

// The program's one main window, set by the shell when it creates the window and
// cleared when it destroys it. The game posts its start request and asks for the
// window through it; null while no window exists.
MainWindow* mainWindow();
void setMainWindow(MainWindow* window);
