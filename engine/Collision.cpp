#include "engine/Collision.h"
#include <algorithm>
#include "engine/ImageObject.h"
#include "gfx/Image.h"

namespace {
constexpr int32_t PixelsPerByte = 8;

// Where one image's bytes start for the intersection: the mask for the sub-byte offset
// and the byte and row it starts at. `bytes` and `rows` are what the mask can give from
// there, so a mask smaller than its image is never read past its end.
struct MaskWindow {
    const Grid<uint8_t>* mask = nullptr;
    int32_t firstByte = 0;
    int32_t firstRow = 0;

    const uint8_t* row(int32_t r) const { return mask->row(firstRow + r) + firstByte; }
    int32_t bytesLeft() const { return mask->width - firstByte; }
    int32_t rowsLeft() const { return mask->height - firstRow; }
};

bool windowOf(const Image& image, const Box& rect, int32_t left, int32_t top, MaskWindow& out) {
    const int32_t d = left - rect.left;
    out.mask = image.masks[d % PixelsPerByte];
    out.firstByte = d / PixelsPerByte;
    out.firstRow = top - rect.top;
    return out.mask != nullptr;
}
}  // namespace

bool Collision::boxesOverlap(const Box& a, const Box& b) {
    return !(b.left > a.right || b.right < a.left || b.top > a.bottom || b.bottom < a.top);
}

bool Collision::pairCollides(ImageObject& a, ImageObject& b) {
    a.refreshBounds();
    b.refreshBounds();
    // An object without a picture has nothing to collide with.
    if (!a.image || !b.image || a.hitBox.empty() || b.hitBox.empty()) return false;
    if (!boxesOverlap(a.hitBox, b.hitBox)) return false;
    if (!a.pixelExact || !b.pixelExact) return true;
    return masksOverlap(*a.image, a.imageRect, *b.image, b.imageRect);
}

bool Collision::masksOverlap(Image& a, const Box& aRect, Image& b, const Box& bRect) {
    // Both calls: each builds its image's masks if they were left for now.
    const bool aHasMasks = a.readyMasks();
    const bool bHasMasks = b.readyMasks();
    if (!aHasMasks || !bHasMasks) return true;
    const int32_t left = std::max(aRect.left, bRect.left);
    const int32_t top = std::max(aRect.top, bRect.top);
    const int32_t right = std::min(aRect.right, bRect.right);
    const int32_t bottom = std::min(aRect.bottom, bRect.bottom);
    if (right < left || bottom < top) return false;
    MaskWindow wa, wb;
    if (!windowOf(a, aRect, left, top, wa) || !windowOf(b, bRect, left, top, wb)) return true;
    const int32_t width = right - left + 1;
    int32_t bytes = (width + PixelsPerByte - 1) / PixelsPerByte;
    int32_t rows = bottom - top + 1;
    bytes = std::min({bytes, wa.bytesLeft(), wb.bytesLeft()});
    rows = std::min({rows, wa.rowsLeft(), wb.rowsLeft()});
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* rowA = wa.row(r);
        const uint8_t* rowB = wb.row(r);
        for (int32_t k = 0; k < bytes; ++k)
            if (rowA[k] & rowB[k]) return true;
    }
    return false;
}
