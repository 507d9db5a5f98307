#pragma once
#include "platform/Clock.h"

// The millisecond clock on CLOCK_MONOTONIC, truncated to 32 bits so that it wraps as
// the multimedia timer does; sleeps with nanosleep.
class LinuxClock : public Clock {
public:
    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;
};
