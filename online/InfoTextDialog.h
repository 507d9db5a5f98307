#pragma once
#include "online/ServiceDialog.h"
#include "online/ShellDialogState.h"

// Dialog 129: shows the shell's info head (caption) and body texts; OK clears them.
// Its text control is black on white.
class InfoTextDialog : public ServiceDialog {
public:
    InfoTextDialog(ShellDialogState& state, TextLookup lookup, std::function<void()> presentMainWindow);

    void opened(DialogView& view) override;
    void buttonPressed(DialogView& view, int buttonId) override;

private:
    ShellDialogState& state;
};
