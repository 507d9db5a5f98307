#pragma once
#include <cstdint>

// Class of a pixel by its alpha, used by the run table and by Image::classifyPixel.
enum PixelClass : uint32_t {
    RunOpaque = 0,  // alpha 255
    RunClear = 1,   // alpha 0
    RunBlend = 2,   // alpha 1 to 254
};
