#pragma once
#include <cstdint>

#include "engine/DisplayObject.h"
#include "game/GuardedInt.h"

class ScoreDisplay;

// A countdown of `minutes` minutes shown as a minutes and a seconds display, in clock
// seconds of `msPerSecond` milliseconds of the multimedia timer. Kind 0. The game owns
// one, calls update at the end of every question-screen step and sets msPerSecond; in
// this game nothing starts it, so while `running` is false update and draw do nothing.
class CountdownClock : public DisplayObject {
public:
    // The seconds display sits this many pixels right of the clock's position.
    static constexpr int32_t SecondsOffsetX = 45;

    CountdownClock() = default;
    // Deletes the two displays.
    ~CountdownClock() override;

    void update();
    // Moves each shown display to its place and draws it into this clock's target.
    void draw() override;

    int32_t minutes = 10;
    int32_t msPerSecond = 200;
    bool finished = false;
    bool showMinutes = true;
    bool showSeconds = true;
    bool paused = false;
    bool running = false;
    GuardedInt startTime;                    // timer value (ms) at which the countdown started
    GuardedInt lastTime;                     // timer value of the last update
    ScoreDisplay* minutesDisplay = nullptr;  // owned
    ScoreDisplay* secondsDisplay = nullptr;  // owned
};
