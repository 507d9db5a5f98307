#pragma once
// Planted: the seam includes a backend; whoever read that header first hides this
// include from the compiler's list of the files it opens.
#include "platform/linux/LinuxThing.h"
int window();
