#pragma once
#include <cstdint>
#include "gfx/PixelSurface.h"

class DataFile;

// The 8-bit counterpart of Image, the target of frame decoding only: pixels are
// palette indices, and index 253 is transparent. Nothing draws it; its masks and
// run table are never built; its transparency flag means some pixel has index 253.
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
};
