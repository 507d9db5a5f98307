#pragma once
#include "platform/Browser.h"

// Opens web addresses as the Windows program does, trying three ways in turn: the
// desktop's default handler for the scheme (GIO), then each command of $BROWSER (a
// colon-separated list; "%s" in a command stands for the address, else the address is
// its last argument), then xdg-open. Each is started without a shell, the address one
// argument of its own. Only http and https addresses are handed on: the address is built
// from settings and service replies, and must never start another kind of handler.
class LinuxBrowser : public Browser {
public:
    bool openUrl(const char* url) override;

    static bool isWebAddress(const char* url);
};
