#include "platform/linux/GtkEventClock.h"

#include <gtk/gtk.h>

void GtkEventClock::sleepMs(uint32_t ms) {
    bool due = false;
    g_timeout_add_full(
        G_PRIORITY_HIGH, ms,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &due, nullptr);
    while (!due) g_main_context_iteration(nullptr, TRUE);
}
