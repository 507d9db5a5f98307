#pragma once
#include "platform/NativeButtons.h"

// The button bar's buttons as "BUTTON" child windows of the main window: left-aligned
// text, multi-line on request, control id 0 (the main window tells them apart by
// their handle). Captions are converted to UTF-16.
class Win32NativeButtons : public NativeButtons {
public:
    WindowId createButton(WindowId parent, const char* caption, int x, int y, int width,
                          int height, Lines lines) override;
    void setCaption(WindowId button, const char* caption) override;
    void moveButton(WindowId button, int x, int y, int width, int height) override;
};
