#pragma once
#include "platform/SystemFacts.h"

// The kernel release stands in for the Windows version: "6.1.0-13-amd64" reads as
// major 6, minor 1, build 0. x86 processors report the Pentium type (586), all others
// a type outside the known ones (0).
class LinuxSystemFacts : public SystemFacts {
public:
    static constexpr uint32_t PentiumType = 586;
    static constexpr uint32_t OtherType = 0;

    OsVersion osVersion() override;
    uint32_t processorType() override;
    std::string executablePath() override;

    // The first three numbers of a release string; missing ones are 0.
    static OsVersion parseRelease(const char* release);
};
