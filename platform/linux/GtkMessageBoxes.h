#pragma once
#include "platform/MessageBoxes.h"

// Modal GtkMessageDialogs over the owner window (a GtkWindow* as WindowId, or 0).
class GtkMessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(WindowId owner, const char* text, const char* caption,
                       MessageButtons buttons) override;
};
