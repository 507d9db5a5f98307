#pragma once
#include <functional>

#include "platform/NativeButtons.h"

// The button column as HTML buttons beside the canvas. A click reaches the main window
// through `onClick` with the button's handle.
class WebNativeButtons : public NativeButtons {
public:
    WindowId createButton(WindowId parent, const char* caption, int x, int y, int width, int height,
                          Lines lines) override;
    void setCaption(WindowId button, const char* caption) override;
    void moveButton(WindowId button, int x, int y, int width, int height) override;
    // The page is never shown at a multiple: the browser zooms the whole page, buttons
    // and text together.
    void setTextScale(WindowId, int) override {}

    // Called by the page when one of the buttons was clicked.
    void clicked(WindowId button) {
        if (onClick) onClick(button);
    }
    std::function<void(WindowId)> onClick;

private:
    WindowId nextHandle = 1;
};
