#pragma once
#include <cstdint>

// The calendar clock in whole seconds, as the report's speed count reads it. Tests give
// a clock of their own so the count does not hold them for seconds.
class CalendarClock {
public:
    virtual ~CalendarClock() = default;
    virtual int64_t nowSeconds() = 0;
};

// The system's calendar clock (time()).
class SystemCalendarClock : public CalendarClock {
public:
    int64_t nowSeconds() override;
};
