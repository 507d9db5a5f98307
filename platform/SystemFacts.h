#pragma once
#include <cstdint>
#include <string>

// Facts about the computer and the running program, as the statistics report sends them.
struct OsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
};

class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    virtual OsVersion osVersion() = 0;
    // Processor type as GetSystemInfo reports it (386, 486, 586, 4000, 21064, or other).
    virtual uint32_t processorType() = 0;
    // Full path of the running program's own executable file; empty when unknown.
    virtual std::string executablePath() = 0;
};
