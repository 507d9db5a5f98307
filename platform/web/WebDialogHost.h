#pragma once
#include "platform/DialogHost.h"

// The service's dialogs as modal HTML dialogs of the page, built from the same four
// templates as the GTK ones (same controls, ids, positions in dialog units, texts) and
// driven by the same portable logic. runModal waits for the user (the program's stack is
// suspended meanwhile, the page keeps running). Enter in an edit presses the default
// button; Escape and the close box press 2 where the template has a system menu or a
// cancel button.
class WebDialogHost : public DialogHost {
public:
    void runModal(int resourceId, WindowId owner, DialogLogic& logic) override;
};
