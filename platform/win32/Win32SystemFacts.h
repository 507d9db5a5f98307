#pragma once
#include "platform/SystemFacts.h"

// The running Windows version as the kernel reports it (RtlGetVersion, which, unlike
// GetVersionEx, is not capped at the version named in the program's manifest), the
// processor type of GetSystemInfo and the program's own path.
class Win32SystemFacts : public SystemFacts {
public:
    OsVersion osVersion() override;
    uint32_t processorType() override;
    std::string executablePath() override;
};
