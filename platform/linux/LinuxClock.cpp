#include "platform/linux/LinuxClock.h"

#include <cerrno>
#include <ctime>

uint32_t LinuxClock::nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

void LinuxClock::sleepMs(uint32_t ms) {
    timespec left{time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
    // A signal cuts the sleep short; sleep on for the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}
