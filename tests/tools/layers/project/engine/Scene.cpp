/*
 * Forwards scene() to image(), one layer down in gfx.
 */
#include "engine/Scene.h"
int scene() { return image(); }
