/*
 * Ends the chain of calls from game() with a constant.
 */
#include "platform/Seam.h"
int seam() { return 1; }
