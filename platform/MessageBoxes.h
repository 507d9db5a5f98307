#pragma once
#include "platform/WindowId.h"

// Modal message boxes. Texts are Windows Latin-1; the backend converts them.
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(WindowId owner, const char* text, const char* caption,
                               MessageButtons buttons) = 0;
};
