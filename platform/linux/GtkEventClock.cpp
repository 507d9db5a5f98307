#include "platform/linux/GtkEventClock.h"

#include <cstdint>
#include <vector>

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

// One pass of the main loop, as g_main_context_iteration runs it, waiting at most
// `waitMs` for a source or a descriptor.
void iterateWaitingAtMost(GMainContext* context, gint waitMs) {
    static std::vector<GPollFD> fds(8);
    gint maxPriority = 0;
    g_main_context_prepare(context, &maxPriority);
    gint timeout = -1;
    gint count = 0;
    while ((count = g_main_context_query(context, maxPriority, &timeout, fds.data(), gint(fds.size()))) >
           gint(fds.size()))
        fds.resize(size_t(count));
    if (timeout < 0 || timeout > waitMs) timeout = waitMs;
    watchedPoll(fds.data(), guint(count), timeout);
    g_main_context_check(context, maxPriority, fds.data(), count);
    g_main_context_dispatch(context);
}

}  // namespace

void GtkEventClock::sleepMs(uint32_t ms) {
    watchPolls();
    GMainContext* context = g_main_context_default();
    // The sleep's end is kept here, not as a GLib timer: a timer is a source made,
    // attached, found due and destroyed in every pass, with cold caches each time.
    gint64 now = g_get_monotonic_time();
    const gint64 end = now + gint64(ms) * 1000;
    uint64_t pollsBefore = pollCount;
    if (!g_main_context_acquire(context)) {
        // Another thread runs the loop: wait for it as g_main_context_iteration does.
        bool due = false;
        raiseAfter(ms, due, G_PRIORITY_HIGH);
        while (!due) g_main_context_iteration(context, TRUE);
        wokeQuietly = false;
        return;
    }
    do {
        pollsBefore = pollCount;
        // Rounded up: a wait that ends before the sleep's end only costs another pass.
        iterateWaitingAtMost(context, gint((end - now + 999) / 1000));
        now = g_get_monotonic_time();
    } while (now < end);
    g_main_context_release(context);
    // Quiet only if the last pass polled and that poll was a wait that ran out.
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
