#pragma once
#include "platform/linux/LinuxClock.h"

// The program's clock on the GTK desktop: its sleeps run GTK's main loop until they end,
// so the window's events are handled as they arrive rather than at the next pump. A key
// press is only known by its key code; GDK finds its character in the keyboard mapping
// of the moment it reads the event, and input tools that map a spare key for one
// character (on-screen keyboards, xdotool) take the mapping back right after the press.
// Read at the end of a sleep, such a press would type nothing.
class GtkEventClock : public LinuxClock {
public:
    void sleepMs(uint32_t ms) override;

    // True once after a sleep that ended by its own time running out while GTK's main
    // loop had nothing else to do, if the loop has not polled since: no source was ready
    // when its last wait began and no descriptor woke it, so no input is waiting. A pump
    // then finds nothing, and on the idle question screen it was a fifth of the work.
    static bool takeQuietWake();

    // Sets `flag` once `ms` have passed in GTK's main loop, at GLib's `priority`; the
    // source's id, for removing it before then.
    static unsigned raiseAfter(uint32_t ms, bool& flag, int priority);
};
