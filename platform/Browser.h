#pragma once

// Hands an address to the desktop's web browser. Returns false when no browser could
// be started; the caller decides what the user sees.
class Browser {
public:
    virtual ~Browser() = default;
    virtual bool openUrl(const char* url) = 0;
};
