// Planted: a backend reaches the core by a relative path.
#include "../../gfx/Image.h"
#include "platform/linux/LinuxThing.h"
#include "platform/Window.h"
int relative() { return image(); }
