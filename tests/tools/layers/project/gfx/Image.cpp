/*
 * Forwards image() to seam(), the step into the platform layer.
 */
#include "gfx/Image.h"
int image() { return seam(); }
