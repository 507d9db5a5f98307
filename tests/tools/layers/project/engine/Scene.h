#pragma once
#include "gfx/Image.h"
// Planted: a Windows header in a core header.
#include <shlobj.h>
int scene();
