#pragma once
#include <cstdint>

#include "gfx/ClipScratch.h"
#include "gfx/Grid.h"
#include "gfx/PixelRun.h"

// The base of every picture: a grid of pixels with the placement data that the 32-bit
// Image and the 8-bit IndexedImage share, and a virtual destructor, so that the owners
// of images (animations, display objects, the game) delete them through it.
template <typename Element>
class PixelSurface {
public:
    static constexpr int MaskCount = 8;

    PixelSurface() = default;
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;
    virtual ~PixelSurface() = default;

    // No range check: callers pass coordinates inside the picture.
    Element* pixelAt(int32_t x, int32_t y) { return grid.elements + x + int64_t(y) * grid.width; }
    const Element* pixelAt(int32_t x, int32_t y) const { return grid.elements + x + int64_t(y) * grid.width; }
    int32_t width() const { return grid.width; }
    int32_t height() const { return grid.height; }

    Grid<Element> grid;
    // Working storage of one blit into this picture; means nothing between calls.
    ClipScratch clip;
    // Copies of the size as display objects read it.
    int32_t extentHeight = 0;
    int32_t extentWidth = 0;
    // The point placed on a display object's position, and the second point copied with it.
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t refX = 0;
    int32_t refY = 0;
    // Bounding box, inclusive, relative to the top-left corner.
    int32_t boundLeft = 0;
    int32_t boundTop = 0;
    int32_t boundRight = 0;
    int32_t boundBottom = 0;
    bool hasTransparency = false;
    // Mask s: ceil(width / 8) bytes per row, bit b of byte j of row y = pixel
    // (8j + s + b, y) is solid. All null until built (32-bit images only).
    Grid<uint8_t>* masks[MaskCount] = {};
    // Runs row by row from the top; null until built (32-bit images only).
    PixelRun* runTable = nullptr;
};
