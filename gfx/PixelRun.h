#pragma once
#include <cstdint>
#include "gfx/PixelClass.h"

// One run of the run table: `length` neighbouring pixels of one row with one class.
struct PixelRun {
    uint32_t pixelClass = RunOpaque;
    uint32_t length = 0;
};
