#include "platform/win32/Win32NativeButtons.h"

#include <commctrl.h>

#include "platform/FramePlacement.h"
#include "platform/win32/Win32HiddenAccessible.h"
#include "platform/win32/Win32Text.h"

namespace {

using SystemParametersForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : FramePlacement::BaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : FramePlacement::BaseDpi;
}

constexpr UINT_PTR HoverSubclassId = 1;

// The button control turns hot on a hover it asks for with a 1 ms hover time, and then
// tracks the pointer's leaving. Wine has no pointer events for that: it polls the pointer
// with a timer at the hover time, at least every 10 ms, and keeps that pace for the leave,
// which wakes the window's thread 100 times a second while the pointer rests on a button.
// Once the button is hot, the leave is asked for again on its own, which Wine polls at
// the system's hover time. The control's own procedure sees every message first; where
// the system tracks the pointer itself this only renews the leave tracking it already has.
// The buttons with a caption are Tab stops after the game view: Tab and Shift+Tab go from
// one to the next, and from the last (or the first) back to the main window. The window
// has no dialog manager, so the buttons take these keys themselves. Enter presses the
// focused button as Space does, when the key comes up, so that the game, which has the
// keyboard again after the press, does not see the key go down.
bool keyForTheButton(HWND button, UINT message, WPARAM wParam) {
    if (message == WM_KEYDOWN && wParam == VK_TAB) {
        const bool back = GetKeyState(VK_SHIFT) < 0;
        HWND parent = GetParent(button);
        HWND next = GetWindow(button, back ? GW_HWNDPREV : GW_HWNDNEXT);
        while (next && !(GetWindowLongPtrW(next, GWL_STYLE) & WS_TABSTOP))
            next = GetWindow(next, back ? GW_HWNDPREV : GW_HWNDNEXT);
        SetFocus(next ? next : parent);
        return true;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) return true;
    if (message == WM_KEYUP && wParam == VK_RETURN) {
        SendMessageW(button, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR) {
    if (keyForTheButton(button, message, wParam)) return 0;
    // A button without a caption (the filler) carries nothing for a screen reader.
    LRESULT hidden = 0;
    if (message == WM_GETOBJECT && GetWindowTextLengthW(button) == 0 &&
        Win32HiddenAccessible::answerGetObject(button, wParam, lParam, hidden))
        return hidden;
    const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
    if (message == WM_MOUSEHOVER) {
        TRACKMOUSEEVENT leave{};
        leave.cbSize = sizeof leave;
        leave.dwFlags = TME_LEAVE;
        leave.hwndTrack = button;
        leave.dwHoverTime = HOVER_DEFAULT;
        TrackMouseEvent(&leave);
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, &buttonProcedure, id);
    }
    return result;
}

}  // namespace

Win32NativeButtons::~Win32NativeButtons() {
    for (auto& entry : fonts)
        if (entry.second) DeleteObject(entry.second);
}

LOGFONTW Win32NativeButtons::baseMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Windows 10 gives the metrics for any density; older systems only for their own,
    // which is scaled back to 96 dpi here.
    auto forDpi = reinterpret_cast<SystemParametersForDpiFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, FramePlacement::BaseDpi))
        return metrics.lfMessageFont;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, FramePlacement::BaseDpi, screenDpi());
        return metrics.lfMessageFont;
    }
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return fallback;
}

HFONT Win32NativeButtons::messageFont(int scale) {
    if (scale < 1) scale = 1;
    auto found = fonts.find(scale);
    if (found != fonts.end()) return found->second;
    LOGFONTW font = baseMessageFont();
    font.lfHeight *= scale;
    font.lfWidth *= scale;
    HFONT made = CreateFontIndirectW(&font);
    if (!made)
        made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    else
        fonts[scale] = made;
    return made;
}

WindowId Win32NativeButtons::createButton(WindowId parent, const char* caption, int x, int y, int width,
                                          int height, Lines lines) {
    HWND parentWindow = reinterpret_cast<HWND>(parent);
    DWORD style = WS_CHILD | WS_VISIBLE | BS_LEFT;
    if (lines == Lines::Multi) style |= BS_MULTILINE;
    if (caption && *caption) style |= WS_TABSTOP;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parentWindow, GWLP_HINSTANCE));
    std::wstring text = Win32Text::toWide(caption ? caption : "");
    HWND button = CreateWindowExW(0, L"BUTTON", text.c_str(), style, x, y, width, height, parentWindow,
                                  nullptr /* control id 0 */, instance, nullptr);
    if (button) {
        SetWindowSubclass(button, &buttonProcedure, HoverSubclassId, 0);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont(1)), FALSE);
    }
    return reinterpret_cast<WindowId>(button);
}

void Win32NativeButtons::setCaption(WindowId button, const char* caption) {
    std::wstring text = Win32Text::toWide(caption ? caption : "");
    SetWindowTextW(reinterpret_cast<HWND>(button), text.c_str());
}

void Win32NativeButtons::moveButton(WindowId button, int x, int y, int width, int height) {
    MoveWindow(reinterpret_cast<HWND>(button), x, y, width, height, TRUE);
}

void Win32NativeButtons::setTextScale(WindowId button, int scale) {
    if (!button) return;
    SendMessageW(reinterpret_cast<HWND>(button), WM_SETFONT, reinterpret_cast<WPARAM>(messageFont(scale)),
                 TRUE);
}
