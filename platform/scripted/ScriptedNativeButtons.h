#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/NativeButtons.h"

// Native buttons kept as records: what was created, every caption and move. A button's
// id is its index + 1; 0 stays "none". A simulated click goes to `onClick`, which the
// scripted main window sets to its command handling as the window procedure would.
class ScriptedNativeButtons : public NativeButtons {
public:
    struct Button {
        WindowId id = 0;
        WindowId parent = 0;
        std::string caption;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        Lines lines = Lines::Single;
        int textScale = 1;
        int captionChanges = 0;
        int moves = 0;
    };

    WindowId createButton(WindowId parent, const char* caption, int x, int y, int width, int height,
                          Lines lines) override;
    void setCaption(WindowId button, const char* caption) override;
    void moveButton(WindowId button, int x, int y, int width, int height) override;
    void setTextScale(WindowId button, int scale) override;

    // Clicks the button: calls onClick with its id. False for an unknown button.
    bool click(WindowId button);

    // The record of a button, or null for an id this object did not make.
    Button* find(WindowId button);
    const Button* find(WindowId button) const;

    std::vector<Button> buttons;
    // False makes createButton fail (returns 0) from then on.
    bool succeed = true;
    std::function<void(WindowId button)> onClick;
};
