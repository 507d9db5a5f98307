#include "platform/web/WebClock.h"

#include <cmath>

#include "platform/web/WebBridge.h"

uint32_t WebClock::nowMs() {
    if (mode == Mode::Virtual) return virtualNow;
    // Whole milliseconds of the page's monotonic clock, kept to 32 bits as the timer's.
    return uint32_t(uint64_t(std::floor(pellvikPageNow())));
}

void WebClock::sleepMs(uint32_t ms) {
    if (mode == Mode::Virtual) virtualNow += ms;
}
