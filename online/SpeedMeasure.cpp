/*
 * Counts clock reads in a busy loop: with t1 = 100 it runs until the clock shows 102.
 */
#include "online/SpeedMeasure.h"

#include "online/CalendarClock.h"

int32_t measureSpeed(CalendarClock& clock) {
    int64_t t0 = clock.nowSeconds();
    while (clock.nowSeconds() < t0 + 2) {}
    int64_t t1 = clock.nowSeconds();
    int32_t count = 0;
    while (clock.nowSeconds() <= t1 + 1) ++count;
    return count;
}
