// Planted: one backend includes another.
#include "platform/linux/LinuxThing.h"
int cross() { return linuxThing(); }
