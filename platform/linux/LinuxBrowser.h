#pragma once
#include "platform/Browser.h"

// Opens web addresses with the desktop's default handler for the scheme, started by GIO
// without a shell. Only http and https addresses are handed on: the address is built
// from settings and service replies, and must never start another kind of handler.
class LinuxBrowser : public Browser {
public:
    bool openUrl(const char* url) override;

    static bool isWebAddress(const char* url);
};
