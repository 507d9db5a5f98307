#pragma once
#include <cstdint>

// Millisecond clock with the semantics of the multimedia timer: an unsigned 32-bit
// count that wraps after about 49.7 days. Callers take differences in unsigned
// 32-bit arithmetic, so the wrap is harmless.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() = 0;
    // Blocks the calling thread for about `ms` milliseconds.
    virtual void sleepMs(uint32_t ms) = 0;
};
