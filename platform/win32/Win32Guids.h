#pragma once
#include "platform/GuidSource.h"

// CoCreateGuid, in the GUID's in-memory layout.
class Win32Guids : public GuidSource {
public:
    bool createGuid(uint8_t out[16]) override;
};
