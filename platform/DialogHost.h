#pragma once
#include <string>

#include "platform/MessageBoxes.h"
#include "platform/WindowId.h"

// What the logic of a modal dialog can do with the dialog while it is open. Control ids
// are those of the dialog's template; texts are Windows Latin-1.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void setCaption(const char* text) = 0;
    virtual void setControlText(int controlId, const char* text) = 0;
    // The control's text, cut to at most maxLength characters.
    virtual std::string controlText(int controlId, int maxLength) = 0;
    virtual void setFocus(int controlId) = 0;
    // Ends the modal dialog (result 0) once the current handler returns.
    virtual void close() = 0;
    // A message box owned by the dialog.
    virtual MessageAnswer messageBox(const char* text, const char* caption, MessageButtons buttons) = 0;
};

// The portable flow of one dialog; the host calls it from the dialog's event handling.
class DialogLogic {
public:
    virtual ~DialogLogic() = default;
    // Once, after the controls exist and before the dialog is shown.
    virtual void opened(DialogView& view) = 0;
    // A push button was pressed (also Enter for the default button, Escape for id 2).
    virtual void buttonPressed(DialogView& view, int buttonId) = 0;
    // The dialog was moved, or its window needs painting: the game picture behind it
    // may have been uncovered.
    virtual void moved(DialogView&) {}
    virtual void paintRequested(DialogView&) {}
};

// Runs modal dialogs by their resource number (129, 131, 135, 380) with `owner` as the
// owner window. Returns when the logic closes the dialog or the user dismisses it.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual void runModal(int resourceId, WindowId owner, DialogLogic& logic) = 0;
};
