#pragma once
#include "platform/MessageBoxes.h"

// MessageBoxW with the Latin-1 texts converted to UTF-16.
class Win32MessageBoxes : public MessageBoxes {
public:
    MessageAnswer show(WindowId owner, const char* text, const char* caption,
                       MessageButtons buttons) override;
};
