/*
 * Keeps the frame's palette and a record of the areas changed last, and gathers both with the
 * pixels into the view that the window reads. Each change moves a counter or serial, by which a
 * reader can tell what it has to redo.
 */
#include "gfx/FrameImage.h"
#include <cstring>
#include "gfx/Palette.h"
#include "platform/DebugAssert.h"

namespace {
FrameImage* registeredFrame = nullptr;
}

FrameImage* frameImage() { return registeredFrame; }
void setFrameImage(FrameImage* image) { registeredFrame = image; }

void FrameImage::setPalette(const Palette& palette) {
    if (std::memcmp(framePalette, palette.entries, sizeof framePalette) != 0) {
        std::memcpy(framePalette, palette.entries, sizeof framePalette);
        // Incremented before use, so 0 stays reserved for the initial palette.
        paletteContent = ++paletteSerials;
    }
    ++changeCount;
}

FrameView FrameImage::frameView() const {
    FrameView view;
    view.pixels = grid.elements;
    view.width = grid.width;
    view.height = grid.height;
    view.palette = framePalette;
    view.paletteChanges = changeCount;
    view.contentSerial = serial;
    for (int32_t i = 0; i < changedCount; ++i)
        view.changed[i] =
            FrameView::Area{changed[i].left, changed[i].top, changed[i].right, changed[i].bottom};
    view.changedCount = changedCount;
    return view;
}

void FrameImage::markContentChanged() {
    const PixelRect whole{0, 0, grid.width, grid.height};
    markContentChanged(&whole, 1);
}

void FrameImage::markContentChanged(const PixelRect* areas, int32_t count) {
    const PixelRect whole{0, 0, grid.width, grid.height};
    // The record is replaced, not extended: it describes the step from the previous serial only.
    changedCount = 0;
    // Areas that are empty after clipping take no slot.
    for (int32_t i = 0; i < count && changedCount < MaxChangedAreas; ++i) {
        const PixelRect inside = areas[i].intersection(whole);
        if (!inside.empty()) changed[changedCount++] = inside;
    }
    // More areas than the record holds: their bounds stand for them all.
    if (count > MaxChangedAreas) {
        PixelRect bounds;
        // Goes over all the areas again, including those the loop above did not reach.
        for (int32_t i = 0; i < count; ++i) bounds = bounds.unite(areas[i].intersection(whole));
        changed[0] = bounds;
        changedCount = bounds.empty() ? 0 : 1;
    }
    PELLVIK_ASSERT(changedCount >= 0 && changedCount <= MaxChangedAreas);
    for (int32_t i = 0; i < changedCount; ++i)
        PELLVIK_ASSERT(!changed[i].empty() && changed[i].intersection(whole) == changed[i]);
    // Moves on even when no area was left after clipping.
    ++serial;
}

PixelRect FrameImage::changedBounds() const {
    PixelRect bounds;
    for (int32_t i = 0; i < changedCount; ++i) bounds = bounds.unite(changed[i]);
    return bounds;
}
