/*
 * Picks a format by processor type and fills it with the three version numbers. Without facts the
 * type stays 0, which selects the UNKNOWN format.
 */
#include "online/SystemDescription.h"

#include <cstdio>

namespace {
// Each format must take exactly three unsigned values, because describeSystem switches off the
// warning that would catch a mismatch.
const char* formatFor(uint32_t processorType) {
    switch (processorType) {
    case 386:
        return "CPU INTEL 386 Ver %u.%u Build %u";
    case 486:
        return "CPU INTEL 486 Ver %u.%u Build %u";
    case 586:
        return "CPU INTEL PENTIUM Ver %u.%u Build %u";
    case 4000:
        return "CPU MIPS R4000 Ver %u.%u Build %u";
    case 21064:
        return "CPU ALPHA 21064 Ver %u.%u Build %u";
    default:
        return "CPU UNKNOWN Ver %u.%u Build %u";
    }
}
}  // namespace

std::string describeSystem(SystemFacts* facts) {
    OsVersion version;
    uint32_t processor = 0;
    if (facts) {
        version = facts->osVersion();
        processor = facts->processorType();
    }
    // The longest format with three ten-digit numbers needs 60 characters and the terminator.
    char text[96];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, formatFor(processor), unsigned(version.major), unsigned(version.minor),
                  unsigned(version.build));
#pragma GCC diagnostic pop
    return text;
}
