#pragma once
#include "platform/Browser.h"

// Opens an address in the user's browser through the shell: first the registered
// handler of the address ("open"), then the two browsers of old Windows systems,
// "netscape" and "iexplore", by name. False when all three fail.
class Win32Browser : public Browser {
public:
    bool openUrl(const char* url) override;
};
