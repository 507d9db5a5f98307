#pragma once
#include "platform/GuidSource.h"

// Random (version 4) GUIDs from the kernel's random source.
class LinuxGuids : public GuidSource {
public:
    bool createGuid(uint8_t out[16]) override;
};
