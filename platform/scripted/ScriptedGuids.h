#pragma once
#include <cstdint>

#include "platform/GuidSource.h"

// Deterministic GUIDs: byte i of the n-th GUID (from 1) is (n + i) mod 256 unless the
// test sets `fixed`; `succeed` false models a system that cannot make one.
class ScriptedGuids : public GuidSource {
public:
    bool createGuid(uint8_t out[16]) override;

    bool succeed = true;
    bool useFixed = false;
    uint8_t fixed[16] = {};
    uint32_t made = 0;
};
