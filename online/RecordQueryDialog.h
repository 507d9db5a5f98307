#pragma once
#include "online/ServiceDialog.h"
#include "online/ShellDialogState.h"

// Dialog 135: asks whether a new best record is to be registered. Yes sets the shell's
// login pending flag; the shell then opens the login dialog.
class RecordQueryDialog : public ServiceDialog {
public:
    RecordQueryDialog(ShellDialogState& state, TextLookup lookup, std::function<void()> presentMainWindow);

    void opened(DialogView& view) override;
    void buttonPressed(DialogView& view, int buttonId) override;
    void paintRequested(DialogView&) override { presentFrame(); }

private:
    ShellDialogState& state;
};
