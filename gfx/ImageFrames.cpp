#include <algorithm>
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/IndexedImage.h"

bool Image::loadFrame(DataFile& file, const uint32_t* palette) {
    IndexedImage indexed;
    if (!indexed.decode(file)) return false;
    resize(indexed.extentWidth, indexed.extentHeight);
    // Before any palette is applied the frame palette is all zeros: transparent black.
    static const uint32_t noPalette[256] = {};
    const FrameImage* frame = frameImage();
    if (!palette) palette = frame ? frame->framePalette : noPalette;
    // The transparent index in the table itself: one look-up per pixel, no test.
    uint32_t colours[256];
    std::copy_n(palette, 256, colours);
    colours[IndexedImage::TransparentIndex] = 0;
    const uint8_t* in = indexed.grid.elements;
    uint32_t* out = grid.elements;
    for (int32_t i = 0; i < grid.elementCount; ++i) out[i] = colours[in[i]];
    hotX = refX = extentWidth / 2;
    hotY = refY = extentHeight / 2;
    updateTransparency();
    resetBounds();
    return true;
}

bool Image::loadFrameWithMask(DataFile& file, DataFile& maskFile, const uint32_t* palette) {
    loadFrame(file, palette);
    IndexedImage mask;
    if (!mask.decode(maskFile)) return false;
    // Mask frames should match their colour frames; where the sizes differ, only the
    // pixels both frames have take the mask's alpha, the rest keep their own.
    const int32_t columns = std::min(grid.width, mask.width());
    const int32_t rows = std::min(grid.height, mask.height());
    for (int32_t y = 0; y < rows; ++y) {
        uint32_t* out = pixelAt(0, y);
        const uint8_t* alpha = mask.pixelAt(0, y);
        for (int32_t x = 0; x < columns; ++x) out[x] = (out[x] & 0x00FFFFFFu) | uint32_t(alpha[x]) << 24;
    }
    updateTransparency();
    resetBounds();
    return true;
}
