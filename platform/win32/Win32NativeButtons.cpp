#include "platform/win32/Win32NativeButtons.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

WindowId Win32NativeButtons::createButton(WindowId parent, const char* caption, int x, int y,
                                          int width, int height, Lines lines) {
    HWND parentWindow = reinterpret_cast<HWND>(parent);
    DWORD style = WS_CHILD | WS_VISIBLE | BS_LEFT;
    if (lines == Lines::Multi) style |= BS_MULTILINE;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parentWindow, GWLP_HINSTANCE));
    std::wstring text = Win32Text::toWide(caption ? caption : "");
    HWND button = CreateWindowExW(0, L"BUTTON", text.c_str(), style, x, y, width, height,
                                  parentWindow, nullptr /* control id 0 */, instance, nullptr);
    return reinterpret_cast<WindowId>(button);
}

void Win32NativeButtons::setCaption(WindowId button, const char* caption) {
    std::wstring text = Win32Text::toWide(caption ? caption : "");
    SetWindowTextW(reinterpret_cast<HWND>(button), text.c_str());
}

void Win32NativeButtons::moveButton(WindowId button, int x, int y, int width, int height) {
    MoveWindow(reinterpret_cast<HWND>(button), x, y, width, height, TRUE);
}
