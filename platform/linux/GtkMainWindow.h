#pragma once
#include <cstdint>
#include <memory>

#include "platform/FrameView.h"
#include "platform/FramePlacement.h"
#include "platform/MainWindow.h"
#include "platform/InputEvents.h"
#include "platform/linux/X11ExposeWatch.h"
#include "platform/linux/X11FramePresenter.h"

class GtkAccessibleFrame;
class GtkForeground;
class GtkKeyInput;
class GtkMenuAccess;
class GtkNativeButtons;

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef union _GdkEvent GdkEvent;

// The main window on GTK 3: a menu bar built from the menu definition above a client
// area that shows the frame image 1:1 (centred, black around it) with the button bar
// on a layer over it. Mouse events on the client area are written to the pointer record,
// key events feed the asynchronous key table, menu items and buttons post commands,
// closing the window sets the quit flag. The window's maximise request toggles GTK full
// screen (the display mode is never changed); so does F11.
//
// The window is the WindowId the rest of the program sees (a GtkWindow*). All calls
// come from the main thread; GTK runs only inside pumpMessages, present and modal
// dialogs.
class GtkMainWindow : public MainWindow {
public:
    static constexpr int MenuResource = 128;
    // Environment variable that, when set to 1, logs every command posted by the menu
    // or the buttons to stderr ("command <id>"), for the end-to-end tests.
    static constexpr const char* CommandLogVariable = "PELLVIK_LOG_COMMANDS";

    GtkMainWindow(FrameSource& frame, InputEvents& input, const char* title, GtkNativeButtons& natives,
                  GtkKeyInput& keys, GtkForeground& foreground);
    GtkMainWindow(const GtkMainWindow&) = delete;
    GtkMainWindow& operator=(const GtkMainWindow&) = delete;
    ~GtkMainWindow() override;

    void setMenu(int resourceId) override;
    void setIcon(int resourceId) override;
    void setFrameSize(int32_t width, int32_t height) override;
    // Before create(): the game view's drawing area comes from this accessible frame,
    // so that screen readers can read it. Without one the area is GTK's plain one.
    void setAccessibleFrame(GtkAccessibleFrame* frame) {
        if (!toplevel) accessibleFrame = frame;
    }
    void create() override;
    void present() override;
    void pumpMessages() override;
    void close() override;
    WindowId window() const override;
    MenuAccess* menu() override;

    int32_t clientWidthChosen() const { return clientWidth; }
    int32_t clientHeightChosen() const { return clientHeight; }
    bool inFullScreen() const { return fullScreenActive; }
    bool fullScreenRequested() const { return fullScreenWanted; }
    // The client area the frame is drawn on; null before create(). For tests.
    GtkWidget* clientArea() const { return drawingArea; }

private:
    // Every event GTK has for us now (the pump without the quiet-wake shortcut).
    void pumpAll();
    void buildWidgets();
    void applyIcon();
    // present() without the bookkeeping of the first frame.
    void showFrame();
    // Before the first frame: runs GTK until the window is on the screen, or at most
    // FirstExposeWaitMs, so that the frame is not put into a window still unmapped.
    void waitUntilExposed();
    void refreshSurface();
    bool putDirect();
    void placeImage(int32_t areaWidth, int32_t areaHeight);
    void takeCommandFrom(uint16_t id);
    // Motion, or the pointer entering the client area: the pointer's position, and
    // a button when exactly that one is held.
    void pointerMoved(double x, double y, unsigned state);
    // An event's position on the client area in frame pixels, 16-bit.
    uint16_t frameX(double x) const;
    uint16_t frameY(double y) const;
    void toggleFullScreenRequest();
    void leaveFullScreen();
    void keysLost();

    static int onDraw(GtkWidget*, cairo_t* cr, void* self);
    static void onAllocate(GtkWidget*, void* allocation, void* self);
    static void onAreaRealized(GtkWidget* area, void* self);
    static void onAreaUnrealized(GtkWidget*, void* self);
    static int onPointer(GtkWidget*, GdkEvent* event, void* self);
    static int onKey(GtkWidget*, GdkEvent* event, void* self);
    static int onFocusOut(GtkWidget*, GdkEvent*, void* self);
    static void onActiveChanged(GtkWidget*, void*, void* self);
    static int onWindowState(GtkWidget*, GdkEvent* event, void* self);
    static int onDelete(GtkWidget*, GdkEvent*, void* self);
    static void onMenuDeactivate(GtkWidget*, void* self);

    FrameSource& frame;
    InputEvents& pointer;
    const char* title;
    GtkNativeButtons& natives;
    GtkKeyInput& keys;
    GtkForeground& foreground;
    GtkAccessibleFrame* accessibleFrame = nullptr;

    int menuResource = 0;
    int iconResource = 0;
    // The icon is given to the window when the second frame is presented.
    bool iconPending = false;
    bool framePresented = false;
    // The first Expose of the window, which the first frame waits for.
    X11ExposeWatch exposure;
    bool waitForExposure = false;
    std::unique_ptr<GtkMenuAccess> menuAccess;

    GtkWidget* toplevel = nullptr;
    GtkWidget* drawingArea = nullptr;
    GtkWidget* buttonLayer = nullptr;

    // The presentation surface: cairo's view of the frame's own pixels, rebuilt when
    // the frame gets a new pixel block.
    cairo_surface_t* surface = nullptr;
    const uint32_t* surfacePixels = nullptr;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    // The cheap way to show a frame, where the display allows it; GTK's paint otherwise
    // and for every expose.
    X11FramePresenter direct;
    // The drawing area's window while it is realized, kept from its signals so that a
    // present asks GTK nothing.
    GdkWindow* areaWindow = nullptr;
    // The frame serial up to which GTK has been asked to paint.
    uint32_t paintedSerial = 0;

    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t imageX = 0;
    int32_t imageY = 0;
    // Where and how large the frame is shown: 1:1 in the window, in full screen the
    // largest whole multiple of frame and buttons that fits the screen.
    FramePlacement placement{};
    bool fullScreenWanted = false;
    bool fullScreenActive = false;
    bool fullScreenBeforeMinimize = false;
    bool logCommands = false;
};
