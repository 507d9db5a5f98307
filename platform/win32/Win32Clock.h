#pragma once
#include "platform/Clock.h"

// The multimedia timer's millisecond count. Raises the system timer resolution to 1 ms
// for the object's lifetime, so both the count and the waits are exact enough for the
// 40-millisecond step. A sleep hands the main window's messages on as they come.
class Win32Clock : public Clock {
public:
    Win32Clock();
    ~Win32Clock() override;
    Win32Clock(const Win32Clock&) = delete;
    Win32Clock& operator=(const Win32Clock&) = delete;

    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;

    // True once, right after a sleep whose last wait for the window's messages ran its
    // whole time: nothing came for the window's thread, so a pump then finds nothing
    // (under Wine it is still a trip to the window server and a look at the X
    // connection). False for a pump that comes later than that.
    static bool takeQuietWake();

private:
    bool periodRaised = false;
};
