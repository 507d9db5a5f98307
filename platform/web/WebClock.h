#pragma once
#include <cstdint>

#include "platform/Clock.h"

// The page's millisecond clock. The browser's animation frames pace the main loop, so
// the runner's wait when it is early returns at once: the next frame is the wait, and
// the step clock, counted from the runner's start, keeps 25 steps a second without drift.
//
// A page opened for a frame-exact test runs on a virtual clock instead (as the scripted
// backend's): it moves only when the test advances it or the runner waits.
class WebClock : public Clock {
public:
    enum class Mode { Real, Virtual };
    static constexpr uint32_t VirtualStartMs = 1000;

    explicit WebClock(Mode mode = Mode::Real) : mode(mode) {}
    uint32_t nowMs() override;
    void sleepMs(uint32_t ms) override;
    void advance(uint32_t ms) { virtualNow += ms; }
    bool isVirtual() const { return mode == Mode::Virtual; }

private:
    Mode mode;
    uint32_t virtualNow = VirtualStartMs;
};
