// Planted: a desktop library's header in the core.
#include <pango/pango.h>
int text() { return 3; }
