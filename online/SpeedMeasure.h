#pragma once
#include <cstdint>

class CalendarClock;

// The report's processor speed count: how often the calendar clock can be read during
// one whole second, after waiting for a fresh second. Holds the thread for three to four
// seconds of that clock.
int32_t measureSpeed(CalendarClock& clock);
