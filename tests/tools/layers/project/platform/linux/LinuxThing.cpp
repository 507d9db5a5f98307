/*
 * Returns the constant that cross() in the web backend passes on.
 */
#include "platform/linux/LinuxThing.h"
int linuxThing() { return 2; }
