#pragma once
#include <cstdint>
#include "gfx/ClipScratch.h"
#include "gfx/Grid.h"
#include "gfx/PixelSurface.h"
#include "gfx/PixelRun.h"

class DataFile;

// The 8-bit counterpart of Image, the target of frame decoding only: pixels are
// palette indices, and index 253 is transparent. Nothing draws it; its masks and
// run table are never built.
class IndexedImage : public PixelSurface<uint8_t> {
public:
    static constexpr uint8_t TransparentIndex = 253;

    IndexedImage() = default;

    // Decodes the frame at the cursor of `file` and moves the cursor past it; never
    // reads past the file's bytes. Pixels that a frame ending early does not reach get
    // the transparent index. False (cursor unchanged) when the magic does not match,
    // and when the frame is larger than its remaining bytes could possibly describe
    // (85 pixels per byte), so that a few bytes cannot ask for gigabytes.
    bool decode(DataFile& file);
    uint8_t* pixelAt(int32_t x, int32_t y) { return grid.elements + x + int64_t(y) * grid.width; }
    const uint8_t* pixelAt(int32_t x, int32_t y) const { return grid.elements + x + int64_t(y) * grid.width; }
    int32_t width() const { return grid.width; }
    int32_t height() const { return grid.height; }

    ClipScratch clip;
    int32_t extentHeight = 0;
    int32_t extentWidth = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t refX = 0;
    int32_t refY = 0;
    int32_t boundLeft = 0;
    int32_t boundTop = 0;
    int32_t boundRight = 0;
    int32_t boundBottom = 0;
    // Some pixel has the transparent index.
    bool hasTransparency = false;
    Grid<uint8_t>* masks[8] = {};
    PixelRun* runTable = nullptr;
};
