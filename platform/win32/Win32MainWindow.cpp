#include "platform/win32/Win32MainWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "platform/NativeButtons.h"
#include "platform/Services.h"
#include "platform/win32/Win32AccessibleFrame.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32KeyState.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr int FullScreenWidth = 640;
constexpr int FullScreenHeight = 480;
// Window position after leaving full screen.
constexpr int RestoredX = 10;
constexpr int RestoredY = 10;
// Display frequencies tried, in order: the common one, the default, the hardware's own.
constexpr int ModeFrequencies[] = {60, 0, 1};
constexpr DWORD AllSizeFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
constexpr DWORD PixelFields = DM_PELSWIDTH | DM_PELSHEIGHT;
constexpr WORD PaletteVersion = 0x300;
constexpr int PaletteSize = 256;
constexpr WPARAM ExactlyLeftButton = MK_LBUTTON;
constexpr WPARAM ExactlyRightButton = MK_RBUTTON;

// The window's frame is pushed just off the screen in full screen, so only the client
// area and the menu show: as wide as the sizing border is (wider than a fixed frame).
int offScreenBorder(HWND window) {
    RECT outer{};
    RECT client{};
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return 0;
    return std::max(0, int((outer.right - outer.left) - client.right) / 2);
}

void moveNoZOrder(HWND window, int x, int y, int width, int height) {
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The density of the window's monitor (Windows 10), or else the system's.
int densityOf(HWND window) {
    using DpiForWindowFunction = UINT(WINAPI*)(HWND);
    auto forWindow = reinterpret_cast<DpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (window && forWindow) {
        if (const UINT dpi = forWindow(window)) return int(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : FramePlacement::BaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : FramePlacement::BaseDpi;
}

// Messages that come with a change of the foreground window, or of this window's part
// in it.
bool comesWithForegroundChange(UINT message) {
    switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SHOWWINDOW:
    case WM_DESTROY:
        return true;
    default:
        return false;
    }
}

}  // namespace

Win32MainWindow::Win32MainWindow(FrameSource& frameSource, InputEvents& pointerInput,
                                 HINSTANCE moduleInstance, const char* name)
    : frame(frameSource), pointer(pointerInput), className(name ? name : ""), instance(moduleInstance) {
    wideClassName = Win32Text::toWide(className.c_str());

    BITMAPV4HEADER& header = bitmapHeader.header;
    header.bV4Size = sizeof(BITMAPV4HEADER);
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    header.bV4V4Compression = BI_RGB;
    header.bV4ClrUsed = PaletteSize;
    header.bV4RedMask = 0x00FF0000;
    header.bV4GreenMask = 0x0000FF00;
    header.bV4BlueMask = 0x000000FF;
    header.bV4AlphaMask = 0xFF000000;

    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = &Win32MainWindow::windowProcedure;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The arrow as the class cursor: a window class without one keeps whatever shape the
    // pointer had when it came in (a sizing arrow from the desktop, say).
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = wideClassName.c_str();

    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    desktopHeight = GetSystemMetrics(SM_CYSCREEN);

    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (DWORD index = 0; EnumDisplaySettingsW(nullptr, index, &mode); ++index) {
        displayModes.insert(displayModes.begin(), mode);
        mode = DEVMODEW{};
        mode.dmSize = sizeof mode;
    }
}

Win32MainWindow::~Win32MainWindow() {
    if (windowHandle) {
        leaveFullScreen();
        if (dc && previousPalette) SelectPalette(dc, previousPalette, FALSE);
        // Destroying sends WM_DESTROY, which only sets the quit flag now.
        DestroyWindow(windowHandle);
    }
    windowHandle = nullptr;
    if (dibSection) DeleteObject(dibSection);
    if (palette) DeleteObject(palette);
    if (classRegistered) UnregisterClassW(wideClassName.c_str(), instance);
}

void Win32MainWindow::setMenu(int resourceId) {
    if (windowHandle) return;
    windowClass.lpszMenuName = MAKEINTRESOURCEW(resourceId);
}

void Win32MainWindow::setIcon(int resourceId) {
    if (windowHandle) return;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(resourceId));
}

void Win32MainWindow::setFrameSize(int32_t width, int32_t height) {
    if (windowHandle) return;
    frame.resizeFrame(width, height);
}

void Win32MainWindow::create() {
    if (windowHandle) return;
    windowScale = FramePlacement::scaleForDpi(densityOf(nullptr));
    sizeClientForScale();

    classRegistered = RegisterClassW(&windowClass) != 0;
    // The outer size is the one that gives exactly this client area with this style and
    // a menu bar, whatever the system's frame and caption metrics.
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, WindowStyle, windowClass.lpszMenuName != nullptr, 0);
    windowHandle = CreateWindowExW(0, wideClassName.c_str(), wideClassName.c_str(), WindowStyle, WindowX,
                                   WindowY, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                   nullptr, instance, nullptr);
    if (!windowHandle) return;
    ShowWindow(windowHandle, SW_SHOWDEFAULT);
    SetWindowLongPtrW(windowHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (accessibleFrame) accessibleFrame->attach(windowHandle);
    // The monitor the window opened on may be denser or sparser than the system's.
    if (const int32_t scale = FramePlacement::scaleForDpi(densityOf(windowHandle)); scale != windowScale) {
        windowScale = scale;
        sizeClientForScale();
    }
    fitClientArea();

    if (HMENU menuBar = GetMenu(windowHandle)) menuAccess = std::make_unique<Win32MenuAccess>(menuBar, window());
    if (NativeButtons* natives = services().buttons) createBarWindows(window(), *natives);
    dc = GetDC(windowHandle);
    // Whole multiples only, so copying each pixel into its block is exact.
    if (dc) SetStretchBltMode(dc, COLORONCOLOR);
    if (!windowClass.hCursor) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    buildPalette();
}

void Win32MainWindow::sizeClientForScale() {
    const FrameView view = frame.frameView();
    clientWidth = (view.width + barWidth()) * windowScale;
    clientHeight = view.height * windowScale;
}

void Win32MainWindow::densityChanged(int dpi, const RECT* suggested) {
    const int32_t scale = FramePlacement::scaleForDpi(dpi);
    if (scale == windowScale) return;
    windowScale = scale;
    sizeClientForScale();
    if (fullScreenActive || stretchedOverDesktop) return;  // placed again when it leaves
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, WindowStyle, GetMenu(windowHandle) != nullptr, 0);
    const int x = suggested ? suggested->left : RestoredX;
    const int y = suggested ? suggested->top : RestoredY;
    placeWindow(x, y, outer.right - outer.left, outer.bottom - outer.top);
    fitClientArea();
    InvalidateRect(windowHandle, nullptr, FALSE);
}

void Win32MainWindow::fitClientArea() {
    // A menu bar that wraps, or a caption that differs from the metrics, changes the
    // client height after creation: correct the outer size by the difference once.
    RECT client{};
    GetClientRect(windowHandle, &client);
    const int dw = clientWidth - (client.right - client.left);
    const int dh = clientHeight - (client.bottom - client.top);
    if (dw == 0 && dh == 0) return;
    RECT outer{};
    GetWindowRect(windowHandle, &outer);
    SetWindowPos(windowHandle, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32MainWindow::buildPalette() {
    // Only displays with a hardware palette look at it: a grey ramp serves them.
    logicalPalette.version = PaletteVersion;
    logicalPalette.entryCount = PaletteSize;
    for (int i = 0; i < PaletteSize; ++i) {
        const BYTE level = BYTE(i);
        logicalPalette.entries[i] = PALETTEENTRY{level, level, level, 0};
        bitmapHeader.colours[i] = RGBQUAD{level, level, level, 0};
    }
    if (palette) DeleteObject(palette);
    palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logicalPalette));
    if (!palette || !dc) return;
    HPALETTE before = SelectPalette(dc, palette, FALSE);
    if (!previousPalette) previousPalette = before;
    RealizePalette(dc);
}

void Win32MainWindow::present() {
    if (!windowHandle) return;
    bool placed = true;
    if (fullScreenWanted && !fullScreenActive && !stretchedOverDesktop) {
        enterFullScreen();
    } else if (!fullScreenWanted && fullScreenActive) {
        leaveFullScreen();
        placeBar(0, 0, windowScale, 0);
    } else if (!fullScreenWanted && (stretchedOverDesktop || IsZoomed(windowHandle))) {
        // Full screen without a display mode of its own was given up (or before it was
        // tried): the window, maximised over the desktop, gets its own size back.
        restoreWindowedPlacement();
        placeBar(0, 0, windowScale, 0);
    } else {
        placed = false;
    }
    const FrameView view = frame.frameView();
    if (view.paletteChanges != paletteCountSeen) {
        // Counted every pass; the surface follows the entries, not the count.
        if (!dibSection || std::memcmp(surfacePalette, view.palette, sizeof surfacePalette) != 0) {
            rebuildSurface(view);
            std::memcpy(surfacePalette, view.palette, sizeof surfacePalette);
        }
        paletteCountSeen = view.paletteChanges;
    }
    if (quit) return;
    // The window shows the frame of `paintedSerial` (or is about to: invalid areas are
    // painted from the frame as it is then). The next frame needs only the areas its
    // render changed; anything else, or a moved window, the whole client area. Exposed
    // parts are still painted by WM_PAINT.
    const uint32_t serial = view.contentSerial;
    if (placed || !framePainted || (serial != paintedSerial && serial != paintedSerial + 1)) {
        InvalidateRgn(windowHandle, nullptr, FALSE);
    } else if (serial == paintedSerial + 1) {
        const int32_t areas = std::min(view.changedCount, FrameView::MaxChangedAreas);
        if (dc && view.pixels) {
            // Drawn at once through the window's own DC, which clips to the visible part
            // of the window: no paint message and none of its round trips to the system
            // for every step. Whatever waits for a paint (an expose) stays invalid and is
            // painted from the frame as it is then.
            for (int32_t i = 0; i < areas; ++i) {
                const FrameView::Area& area = view.changed[i];
                drawFrameArea(dc, placement, view, area.left, area.top, area.right, area.bottom);
            }
            paintedSerial = serial;
            return;
        }
        for (int32_t i = 0; i < areas; ++i) {
            const FrameView::Area& area = view.changed[i];
            const RECT rect{imageX + placement.toDevice(area.left), imageY + placement.toDevice(area.top),
                            imageX + placement.toDevice(area.right),
                            imageY + placement.toDevice(area.bottom)};
            InvalidateRect(windowHandle, &rect, FALSE);
        }
    } else {
        return;
    }
    paintedSerial = serial;
    UpdateWindow(windowHandle);
}

void Win32MainWindow::rebuildSurface(const FrameView& view) {
    bitmapHeader.header.bV4Width = view.width;
    bitmapHeader.header.bV4Height = -view.height;  // top-down rows
    if (dibSection) DeleteObject(dibSection);
    void* bits = nullptr;
    dibSection = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&bitmapHeader), DIB_RGB_COLORS,
                                  &bits, nullptr, 0);
}

void Win32MainWindow::enterFullScreen() {
    // A real maximise, not a window moved over the desktop: a window manager (wine's X11
    // driver) maximises the window itself and asks again while the window is not, so
    // only a maximised window agrees with it. Where the 640 x 480 mode cannot be set, the
    // maximised window is the full screen, the frame at the largest multiple that fits.
    stretchedOverDesktop = true;
    if (!IsZoomed(windowHandle)) ShowWindow(windowHandle, SW_MAXIMIZE);
    if (!setDisplayMode(FullScreenWidth, FullScreenHeight, 32) &&
        !setDisplayMode(FullScreenWidth, FullScreenHeight, 24))
        return;
    const int border = offScreenBorder(windowHandle);
    placeWindow(-border, -border, GetSystemMetrics(SM_CXSCREEN) + 2 * border,
                GetSystemMetrics(SM_CYSCREEN) + 2 * border);
    fullScreenActive = true;
}

void Win32MainWindow::leaveFullScreen() {
    if (!fullScreenActive) return;
    fullScreenActive = false;
    fullScreenWanted = false;
    const int border = offScreenBorder(windowHandle);
    placeWindow(-border, -border, desktopWidth + 2 * border, desktopHeight + 2 * border);
    ChangeDisplaySettingsW(nullptr, 0);
    restoreWindowedPlacement();
}

void Win32MainWindow::restoreWindowedPlacement() {
    if (IsZoomed(windowHandle)) ShowWindow(windowHandle, SW_RESTORE);
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, WindowStyle, GetMenu(windowHandle) != nullptr, 0);
    placeWindow(RestoredX, RestoredY, outer.right - outer.left, outer.bottom - outer.top);
    fitClientArea();
    stretchedOverDesktop = false;
}

bool Win32MainWindow::setDisplayMode(int width, int height, int bits) {
    for (int frequency : ModeFrequencies)
        if (trySetMode(width, height, bits, frequency)) return true;
    return false;
}

bool Win32MainWindow::trySetMode(int width, int height, int bits, int frequency) {
    for (DEVMODEW& mode : displayModes) {
        if (int(mode.dmBitsPerPel) != bits || int(mode.dmPelsWidth) != width ||
            int(mode.dmPelsHeight) != height || int(mode.dmDisplayFrequency) != frequency)
            continue;
        bool changed = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
        if (!changed) {
            // The driver refused the enumerated record: retry from the display's first mode
            // with only the size fields, then with the pixel size alone.
            mode = DEVMODEW{};
            mode.dmSize = sizeof mode;
            EnumDisplaySettingsW(nullptr, 0, &mode);
            mode.dmBitsPerPel = DWORD(bits);
            mode.dmPelsWidth = DWORD(width);
            mode.dmPelsHeight = DWORD(height);
            mode.dmFields = AllSizeFields;
            changed = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
            if (!changed) {
                mode.dmFields = PixelFields;
                changed = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
                if (changed) {
                    mode.dmFields = DM_BITSPERPEL;
                    ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
                }
            }
        }
        if (!changed) continue;
        currentMode = mode;
        const int border = offScreenBorder(windowHandle);
        placeWindow(-border, 1 - border, FullScreenWidth + 2 * border, FullScreenHeight + 2 * border);
        return true;
    }
    return false;
}

void Win32MainWindow::placeWindow(int x, int y, int width, int height) {
    moveNoZOrder(windowHandle, x, y, width, height);
}

void Win32MainWindow::pumpMessages() {
    if (Win32Clock::takeQuietWake()) return;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return;
        if (keyState) keyState->noteMessage(message.message, message.wParam, message.lParam);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32MainWindow::close() {
    leaveFullScreen();
    quit = true;
}

void Win32MainWindow::paint() {
    PAINTSTRUCT paintStruct{};
    HDC target = BeginPaint(windowHandle, &paintStruct);
    const FrameView view = frame.frameView();
    if (view.pixels) {
        RECT client{};
        GetClientRect(windowHandle, &client);
        const int width = view.width;
        const int height = view.height;
        // Windowed, the client area is made for the window's scale; full screen takes
        // whatever multiple the screen has room for.
        const bool fullScreen = fullScreenActive || stretchedOverDesktop;
        const int32_t scale =
            fullScreen ? FramePlacement::fittingScale(client.right, client.bottom, width + barWidth(), height)
                       : windowScale;
        const FramePlacement at =
            FramePlacement::centred(client.right, client.bottom, width, height, barWidth(), scale);
        // Only the frame rows and columns under the area asked for.
        const RECT& painted = paintStruct.rcPaint;
        const int left = std::max(at.frameX(painted.left), 0);
        const int top = std::max(at.frameY(painted.top), 0);
        const int right = std::min(at.frameX(painted.right - 1) + 1, width);
        const int bottom = std::min(at.frameY(painted.bottom - 1) + 1, height);
        drawFrameArea(dc ? dc : target, at, view, left, top, right, bottom);
        if (left == 0 && top == 0 && right == width && bottom == height) framePainted = true;
        // In full screen the filler button stops at the frame's bottom edge, where the
        // window's client area ends it otherwise.
        if (!(at == placement)) placeBar(at.x, at.y, at.scale, fullScreen ? height : 0);
        placement = at;
        imageX = at.x;
        imageY = at.y;
    }
    EndPaint(windowHandle, &paintStruct);
}

void Win32MainWindow::drawFrameArea(HDC target, const FramePlacement& at, const FrameView& view, int left,
                                    int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, int(view.width));
    bottom = std::min(bottom, int(view.height));
    if (right <= left || bottom <= top) return;
    // Straight from the frame's pixels, each pixel a scale x scale block: the header
    // describes the band of rows from `top` on, so its source is never counted from
    // the bottom.
    bitmapHeader.header.bV4Width = view.width;
    bitmapHeader.header.bV4Height = -(bottom - top);
    StretchDIBits(target, at.x + at.toDevice(left), at.y + at.toDevice(top), at.toDevice(right - left),
                  at.toDevice(bottom - top), left, 0, right - left, bottom - top,
                  view.pixels + size_t(top) * size_t(view.width),
                  reinterpret_cast<const BITMAPINFO*>(&bitmapHeader), DIB_RGB_COLORS, SRCCOPY);
}

bool Win32MainWindow::focusBarButton(bool last) {
    HWND child = GetWindow(windowHandle, GW_CHILD);
    if (child && last) child = GetWindow(child, GW_HWNDLAST);
    while (child && !(GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP))
        child = GetWindow(child, last ? GW_HWNDPREV : GW_HWNDNEXT);
    if (!child) return false;
    SetFocus(child);
    return true;
}

LRESULT CALLBACK Win32MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->windowHandle == window) return self->handleMessage(message, wParam, lParam);
    // Before the object is known: the window icon opens no system menu and a
    // double-click on it does not close the window.
    if ((message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) && wParam == HTSYSMENU) return 0;
    if (message == WM_QUERYNEWPALETTE) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32MainWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND self = windowHandle;
    if (comesWithForegroundChange(msg)) Win32Foreground::foregroundMayHaveChanged();
    switch (msg) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_COMMAND: {
        uint16_t id = uint16_t(barCommandFor(static_cast<WindowId>(lParam)));
        if (id == 0) id = LOWORD(wParam);
        SetFocus(self);
        pendingCommand = id;
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        // Frame pixels, in 16-bit arithmetic as the message carries them; every button
        // message carries its own position, so a click needs no move before it.
        const auto x = uint16_t(placement.frameX(GET_X_LPARAM(lParam)));
        const auto y = uint16_t(placement.frameY(GET_Y_LPARAM(lParam)));
        using Button = InputEvent::Button;
        switch (msg) {
        case WM_MOUSEMOVE:
            // A move with exactly one button held whose press the window did not see
            // (it went down outside) holds that button from here.
            if (wParam == ExactlyLeftButton && !pointer.buttonHeld(Button::Primary))
                pointer.pointerDown(Button::Primary, x, y);
            else if (wParam == ExactlyRightButton && !pointer.buttonHeld(Button::Secondary))
                pointer.pointerDown(Button::Secondary, x, y);
            pointer.pointerMove(x, y);
            break;
        case WM_LBUTTONDOWN:
            pointer.pointerDown(Button::Primary, x, y);
            break;
        case WM_LBUTTONUP:
            pointer.pointerUp(Button::Primary, x, y);
            break;
        case WM_RBUTTONDOWN:
            pointer.pointerDown(Button::Secondary, x, y);
            break;
        default:
            pointer.pointerUp(Button::Secondary, x, y);
            break;
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        // wParam is compared whole: values whose low four bits the system has set for
        // its own use are none of these and take the default path.
        if (wParam == SC_MAXIMIZE) {
            if (fullScreenWanted) {
                fullScreenWanted = false;  // the next present gives the window its size back
                return 0;
            }
            // Maximised at once (the default does it), so that a window manager that
            // asked sees its request done and does not ask again; the next present
            // tries the display mode.
            fullScreenWanted = true;
            break;
        }
        // The maximised window's restore (its caption button, the window manager's
        // unmaximise) gives full screen up; a restore from the taskbar is the default's.
        if (wParam == SC_RESTORE && fullScreenWanted && !IsIconic(self)) {
            fullScreenWanted = false;
            return 0;
        }
        if (wParam == SC_SIZE) return 0;
        if (wParam == SC_MINIMIZE) {
            fullScreenBeforeMinimize = fullScreenActive || stretchedOverDesktop;
            leaveFullScreen();
        }
        break;
    case WM_QUERYOPEN:
        // A window minimised from full screen returns to it at the next present.
        fullScreenWanted = fullScreenBeforeMinimize;
        fullScreenActive = false;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && GetForegroundWindow() != self) leaveFullScreen();
        break;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTSYSMENU) return 0;
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTSYSMENU || wParam == HTCAPTION) return 0;
        break;
    case WM_MOVING:
        if (fullScreenActive) GetWindowRect(self, reinterpret_cast<RECT*>(lParam));
        break;
    case WM_CLOSE:
        leaveFullScreen();
        break;
    case WM_DESTROY:
        close();
        if (dc && previousPalette) SelectPalette(dc, previousPalette, FALSE);
        previousPalette = nullptr;
        break;
    case WM_NCDESTROY:
        // The handles die with the window; nothing is presented or destroyed again.
        SetWindowLongPtrW(self, GWLP_USERDATA, 0);
        if (accessibleFrame) accessibleFrame->attach(nullptr);
        windowHandle = nullptr;
        dc = nullptr;
        break;
    case WM_QUERYNEWPALETTE:
        return 0;
    case WM_KEYDOWN:
        // Tab leaves the game view for the bar's first button, Shift+Tab for its last.
        if (wParam == VK_TAB && focusBarButton(GetKeyState(VK_SHIFT) < 0)) return 0;
        break;
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (accessibleFrame && accessibleFrame->answerGetObject(wParam, lParam, answer)) return answer;
        break;
    }
    case WM_DPICHANGED:
        densityChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(self, msg, wParam, lParam);
}
