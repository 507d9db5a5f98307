#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FramePlacement.h"
#include "platform/FrameView.h"
#include "platform/MainWindow.h"
#include "platform/InputEvents.h"
#include "platform/win32/Win32MenuAccess.h"

class Win32AccessibleFrame;
class Win32KeyState;

// The game's one top-level window on Windows: a Win32 window of its own class that
// paints the frame with StretchDIBits beside the button column, writes the pointer
// record, keeps the pending command and the quit flag, and can
// switch the display to 640 x 480 for full-screen play. Titles, class name and menu
// texts go through the W functions in UTF-16.
//
// On a dense screen the client area, the frame (each pixel a block, no smoothing) and
// the buttons grow by the whole part of the screen's scale (2 at 192 dpi), following
// the monitor the window is on; in full screen without the 640 x 480 mode, by the
// largest multiple that fits. Pointer positions are read back as frame pixels.
//
// Created by the program entry; all calls and its window procedure run on the game
// thread.
class Win32MainWindow : public MainWindow {
public:
    // The sizing border is there for window managers (wine's X11 driver), which allow
    // maximising only a window that can be resized; maximising asks for full screen, and
    // a window sized by hand shows the frame at its scale, centred on black.
    static constexpr DWORD WindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                         WS_THICKFRAME | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    static constexpr int WindowX = 100;
    static constexpr int WindowY = 100;

    Win32MainWindow(FrameSource& frame, InputEvents& pointer, HINSTANCE instance, const char* className);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    void setMenu(int resourceId) override;
    void setIcon(int resourceId) override;
    void setFrameSize(int32_t width, int32_t height) override;
    // Before create(): the client area answers screen readers through this frame.
    void setAccessibleFrame(Win32AccessibleFrame* frame) {
        if (!windowHandle) accessibleFrame = frame;
    }
    void create() override;
    void present() override;
    void pumpMessages() override;
    void close() override;
    WindowId window() const override { return reinterpret_cast<WindowId>(windowHandle); }
    MenuAccess* menu() override { return menuAccess.get(); }

    HWND handle() const { return windowHandle; }
    // The key table that sees every message the pump takes (the characters of key
    // presses); none by default.
    void setKeyState(Win32KeyState* keys) { keyState = keys; }
    // The window procedure's work, apart from the static entry that finds the object.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    struct BitmapInfo {
        BITMAPV4HEADER header;
        RGBQUAD colours[256];
    };
    struct Palette256 {
        WORD version;
        WORD entryCount;
        PALETTEENTRY entries[256];
    };

    FrameSource& frame;     // not owned
    InputEvents& pointer;  // not owned
    int32_t paletteCountSeen = 0;
    uint32_t surfacePalette[256] = {};  // the frame palette the DIB section was built for
    bool framePainted = false;          // a paint has put the frame image on the window
    uint32_t paintedSerial = 0;         // the content serial the window has been brought up to
    bool fullScreenWanted = false;
    bool fullScreenActive = false;
    bool fullScreenBeforeMinimize = false;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t imageX = 0;
    int32_t imageY = 0;
    // The screen's whole scale for the window, and where and how large the frame was
    // last painted.
    int32_t windowScale = 1;
    FramePlacement placement{};
    BitmapInfo bitmapHeader{};
    Palette256 logicalPalette{};
    Win32KeyState* keyState = nullptr;  // not owned
    std::string className;              // also the title; Windows Latin-1
    HINSTANCE instance = nullptr;
    HDC dc = nullptr;
    WNDCLASSW windowClass{};
    MSG message{};
    HBITMAP dibSection = nullptr;
    HPALETTE palette = nullptr;
    HPALETTE previousPalette = nullptr;
    int desktopWidth = 0;
    int desktopHeight = 0;
    DEVMODEW currentMode{};
    // All modes of the primary display, in reverse order of enumeration.
    std::vector<DEVMODEW> displayModes;

private:
    // Puts the keyboard focus on the bar's first (or last) Tab stop; false with none.
    bool focusBarButton(bool last);
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // Frame columns left..right-1 of rows top..bottom-1 (cut to the frame) into `target`
    // at `at`.
    void drawFrameArea(HDC target, const FramePlacement& at, const FrameView& view, int left, int top,
                       int right, int bottom);
    void buildPalette();
    void rebuildSurface(const FrameView& view);
    void enterFullScreen();
    void leaveFullScreen();
    bool setDisplayMode(int width, int height, int bits);
    bool trySetMode(int width, int height, int bits, int frequency);
    void placeWindow(int x, int y, int width, int height);
    void restoreWindowedPlacement();
    void fitClientArea();
    // The client size for the window's scale.
    void sizeClientForScale();
    // A new screen density (another monitor, a changed setting): new scale, and the
    // window at the system's suggested place.
    void densityChanged(int dpi, const RECT* suggested);

    HWND windowHandle = nullptr;
    Win32AccessibleFrame* accessibleFrame = nullptr;  // not owned
    std::wstring wideClassName;
    std::unique_ptr<Win32MenuAccess> menuAccess;
    bool classRegistered = false;
    // The window is maximised for full screen (in the 640 x 480 mode or, where that mode
    // cannot be set, over the desktop as it is).
    bool stretchedOverDesktop = false;
};
