#pragma once
#include <functional>
#include <string>

#include "platform/DialogHost.h"

// The service's dialogs on GTK: each of the four templates (129, 131, 135, 380) rebuilt
// as a modal window with the same controls, ids, positions (dialog units of an 8-point
// font) and texts, driven by the portable logic. Buttons and Enter on an edit press
// their button; Escape and the close box press 2 where the template has a system menu
// or a cancel button. The info text is black on white.
class GtkDialogHost : public DialogHost {
public:
    void runModal(int resourceId, WindowId owner, DialogLogic& logic) override;

    // Test hooks, used from `afterShow` while the dialog runs.
    std::function<void(WindowId dialog)> afterShow;
    static void pressButton(WindowId dialog, int controlId);
    static void typeText(WindowId dialog, int controlId, const std::string& latin1);
    static std::string textOf(WindowId dialog, int controlId);
    static bool hasFocus(WindowId dialog, int controlId);
};
