/*
 * Takes the time from time(), so the result follows changes to the system clock.
 */
#include "online/CalendarClock.h"

#include <ctime>

int64_t SystemCalendarClock::nowSeconds() { return int64_t(std::time(nullptr)); }
