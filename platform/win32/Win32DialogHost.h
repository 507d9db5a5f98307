#pragma once
#include "platform/DialogHost.h"

// Runs the service's dialogs from the program's dialog templates (129, 131, 135, 380)
// with DialogBoxParamW. The dialog procedure forwards opening, button presses, moves and
// paint requests to the portable logic; the info text dialog's text shows black on white.
class Win32DialogHost : public DialogHost {
public:
    // `instance`: the module holding the templates (HINSTANCE); null for the program's own.
    explicit Win32DialogHost(void* instance = nullptr);

    void runModal(int resourceId, WindowId owner, DialogLogic& logic) override;

private:
    void* instance = nullptr;
};
