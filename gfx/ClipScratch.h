#pragma once
#include <cstdint>

// Working storage of one blit, kept in the destination image: the visible part of the
// source and where it starts in both images. Means nothing between calls.
struct ClipScratch {
    int32_t firstColumn = 0;
    int32_t firstRow = 0;
    int32_t endColumn = 0;     // exclusive
    int32_t endRow = 0;        // exclusive
    int32_t sourceOffset = 0;  // in pixels
    int32_t destOffset = 0;    // in pixels
};
