/*
 * Declares linuxThing() and hands poll.h on to its includers.
 */
#pragma once
#include <poll.h>
int linuxThing();
