// Planted: a POSIX header in the core.
#include <poll.h>
int wait() { return 4; }
