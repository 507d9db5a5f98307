/*
 * Moves a virtual clock by hand; a read returns the time before its own tick is added.
 */
#include "platform/scripted/ScriptedClock.h"

uint32_t ScriptedClock::nowMs() {
    uint32_t value = now;
    now += tickPerRead;
    return value;
}

void ScriptedClock::sleepMs(uint32_t ms) {
    now += ms;
    ++sleepCount;
    lastSleepMs = ms;
    totalSleptMs += ms;
}
