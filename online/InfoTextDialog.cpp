/*
 * Shows the head and body texts held in the shared shell state, and empties that state when OK is
 * pressed.
 */
#include "online/InfoTextDialog.h"

#include "platform/DialogIds.h"

InfoTextDialog::InfoTextDialog(ShellDialogState& shellState, TextLookup lookup,
                               std::function<void()> presentMainWindow)
    : ServiceDialog(std::move(lookup), std::move(presentMainWindow)), state(shellState) {}

void InfoTextDialog::opened(DialogView& view) {
    // An absent text leaves the caption or the control as the dialog already had it.
    if (state.infoHead) view.setCaption(state.infoHead->c_str());
    if (state.infoBody) view.setControlText(dialogs::InfoBody, state.infoBody->c_str());
    view.setControlText(dialogs::Ok, find("[ok]"));
}

void InfoTextDialog::buttonPressed(DialogView& view, int buttonId) {
    // Other buttons neither close the dialog nor clear the texts.
    if (buttonId != dialogs::Ok) return;
    state.infoHead.reset();
    state.infoBody.reset();
    view.close();
}
