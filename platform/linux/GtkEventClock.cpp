#include "platform/linux/GtkEventClock.h"

#include <cstdint>

#include <gtk/gtk.h>

namespace {

// Every poll of the default main context passes through here, from any loop that runs
// it (sleeps, pumps, modal dialogs), so a wait's outcome and any later activity are seen.
GPollFunc systemPoll = nullptr;
uint64_t pollCount = 0;
bool lastPollWasQuietWait = false;

// The main loop's bookkeeping at the end of the last sleep; a quiet wake is only good
// until the loop polls again.
bool wokeQuietly = false;
uint64_t pollCountAtWake = 0;

gint watchedPoll(GPollFD* fds, guint count, gint timeout) {
    const gint ready = systemPoll(fds, count, timeout);
    ++pollCount;
    // A positive timeout means no source was ready when the wait began (a ready one makes
    // GLib poll without waiting), so every descriptor was in the set; none woke it.
    lastPollWasQuietWait = timeout > 0 && ready == 0;
    return ready;
}

void watchPolls() {
    if (systemPoll) return;
    GMainContext* context = g_main_context_default();
    systemPoll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, watchedPoll);
}

}  // namespace

void GtkEventClock::sleepMs(uint32_t ms) {
    watchPolls();
    bool due = false;
    raiseAfter(ms, due, G_PRIORITY_HIGH);
    uint64_t pollsBefore = pollCount;
    while (!due) {
        pollsBefore = pollCount;
        g_main_context_iteration(nullptr, TRUE);
    }
    // Quiet only if the pass that ran the timer polled, and that poll was a wait that ran
    // out: the timer could also have been found due without a poll, with the window's
    // events of lower priority left unread.
    wokeQuietly = pollCount != pollsBefore && lastPollWasQuietWait;
    pollCountAtWake = pollCount;
}

unsigned GtkEventClock::raiseAfter(uint32_t ms, bool& flag, int priority) {
    return g_timeout_add_full(
        priority, ms,
        [](gpointer raised) -> gboolean {
            *static_cast<bool*>(raised) = true;
            return G_SOURCE_REMOVE;
        },
        &flag, nullptr);
}

bool GtkEventClock::takeQuietWake() {
    const bool quiet = wokeQuietly && pollCount == pollCountAtWake;
    wokeQuietly = false;
    return quiet;
}
