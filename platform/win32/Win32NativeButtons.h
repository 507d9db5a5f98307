#pragma once
#include <windows.h>

#include <map>

#include "platform/NativeButtons.h"

// The button bar's buttons as "BUTTON" child windows of the main window: left-aligned
// text, multi-line on request, control id 0 (the main window tells them apart by
// their handle). Captions are converted to UTF-16. The text is drawn in the system's
// message font (the one Windows uses for dialogs and message boxes), at the size it
// has at 96 dpi times the window's scale; the fonts are made once per scale and live
// as long as this object.
class Win32NativeButtons : public NativeButtons {
public:
    Win32NativeButtons() = default;
    Win32NativeButtons(const Win32NativeButtons&) = delete;
    Win32NativeButtons& operator=(const Win32NativeButtons&) = delete;
    ~Win32NativeButtons() override;

    WindowId createButton(WindowId parent, const char* caption, int x, int y, int width, int height,
                          Lines lines) override;
    void setCaption(WindowId button, const char* caption) override;
    void moveButton(WindowId button, int x, int y, int width, int height) override;
    void setTextScale(WindowId button, int scale) override;

    // The message font at `scale` times its 96-dpi size; null only if no font at all
    // could be made.
    HFONT messageFont(int scale);
    // The message font's description at 96 dpi.
    static LOGFONTW baseMessageFont();

private:
    std::map<int, HFONT> fonts;
};
