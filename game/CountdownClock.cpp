/*
 * Turns the milliseconds since startTime into clock seconds, and these into the values of the two
 * displays, until the countdown has run out. update only stores the values; draw places and paints
 * the displays.
 */
#include "game/CountdownClock.h"

#include "game/ScoreDisplay.h"
#include "platform/Clock.h"
#include "platform/Services.h"

CountdownClock::~CountdownClock() {
    delete minutesDisplay;
    delete secondsDisplay;
}

void CountdownClock::update() {
    if (!running || paused || finished) return;
    if (msPerSecond <= 0) return;  // no clock second to count in
    const uint32_t now = required(services().clock).nowMs();
    lastTime.set(int32_t(now));
    // Timer values are kept as int32 in the guarded cells; the difference is unsigned.
    const uint32_t s = (now - uint32_t(startTime.get())) / uint32_t(msPerSecond);
    // With the defaults, 0 ms elapsed gives 9:59, and 13000 ms gives s = 65, so 8:54.
    if (secondsDisplay) secondsDisplay->set(int32_t(59 - s % 60));
    if (minutesDisplay) minutesDisplay->set(int32_t(int64_t(minutes) - 1 - int64_t(s / 60)));
    if (int64_t(s) >= int64_t(minutes) * 60) {
        finished = true;
        // With 10 minutes, s = 600 has just stored -1 minutes and 59 seconds; digit mode draws -1
        // as 0, so the seconds alone need overwriting.
        if (secondsDisplay) secondsDisplay->set(0);
    }
}

void CountdownClock::draw() {
    if (!running) return;
    if (showMinutes && minutesDisplay) {
        minutesDisplay->setPosition(position);
        minutesDisplay->target = target;
        minutesDisplay->draw();
    }
    if (showSeconds && secondsDisplay) {
        secondsDisplay->setPosition(position.x + SecondsOffsetX, position.y, position.z);
        secondsDisplay->target = target;
        secondsDisplay->draw();
    }
}
