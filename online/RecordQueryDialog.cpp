/*
 * Puts the question and acts on the answer through two shell flags. recordPending, which is read
 * here but not cleared, decides whether the question text is filled in and whether yes has an
 * effect; loginPending carries a yes back to the shell after the dialog closes.
 */
#include "online/RecordQueryDialog.h"

#include "platform/DialogIds.h"

RecordQueryDialog::RecordQueryDialog(ShellDialogState& shellState, TextLookup lookup,
                                     std::function<void()> presentMainWindow)
    : ServiceDialog(std::move(lookup), std::move(presentMainWindow)), state(shellState) {}

void RecordQueryDialog::opened(DialogView& view) {
    view.setControlText(dialogs::Yes, find("[yes]"));
    view.setControlText(dialogs::No, find("[no]"));
    if (state.recordPending) {
        view.setCaption(find("[regquery_head]"));
        view.setControlText(dialogs::RecordQueryBody, find("[regquery_body]"));
        view.setFocus(dialogs::Yes);
    }
}

void RecordQueryDialog::buttonPressed(DialogView& view, int buttonId) {
    if (buttonId == dialogs::Yes) {
        // With no record pending, yes only closes the dialog, just as no does.
        if (state.recordPending) state.loginPending = true;
        view.close();
    } else if (buttonId == dialogs::No || buttonId == dialogs::Cancel) {
        // The close box of the system menu answers no.
        view.close();
    }
}
