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

private:
    bool periodRaised = false;
};
