#pragma once
#include <cstdint>

#include "platform/Clock.h"

// Virtual millisecond clock for tests and the frame replay tool: time moves only when
// the test advances it or when code sleeps, so nothing waits for real. The count wraps
// in unsigned 32-bit arithmetic like the multimedia timer.
class ScriptedClock : public Clock {
public:
    explicit ScriptedClock(uint32_t startMs = 0) : now(startMs) {}

    uint32_t nowMs() override;
    // Advances virtual time by `ms` and records the sleep.
    void sleepMs(uint32_t ms) override;

    void advance(uint32_t ms) { now += ms; }
    void set(uint32_t ms) { now = ms; }
    // Extra virtual time that passes after every read, to model work that takes time.
    void setTickPerRead(uint32_t ms) { tickPerRead = ms; }

    uint32_t now = 0;
    uint32_t tickPerRead = 0;
    uint32_t sleepCount = 0;
    uint32_t lastSleepMs = 0;
    uint64_t totalSleptMs = 0;
};
