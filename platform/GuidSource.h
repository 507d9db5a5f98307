#pragma once
#include <cstdint>

// A source of new, unique 16-byte GUIDs (CoCreateGuid or a proper random source),
// in the GUID's in-memory layout. False when none could be made.
class GuidSource {
public:
    virtual ~GuidSource() = default;
    virtual bool createGuid(uint8_t out[16]) = 0;
};
