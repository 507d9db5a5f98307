#include "platform/linux/GtkForeground.h"

#include <gtk/gtk.h>

bool GtkForeground::mainWindowIsForeground() { return window && gtk_window_is_active(window); }
