#pragma once
#include <cstdint>
#include <vector>
#include "gfx/PixelClass.h"
#include "gfx/PixelRect.h"
#include "gfx/PixelSurface.h"

class DataFile;

// The engine's picture: 32-bit pixels 0xAARRGGBB with per-pixel alpha, a hot spot, a
// bounding box, and two derived forms (eight pre-shifted collision masks, built the
// first time a collision test needs them, and a run table, built after loading). Everything drawn is a blit of one Image into
// another. Created with new and deleted by whoever holds it (an Animation for loaded
// frames, the game or a display object for painted images). Owns its pixels, masks
// and run table.
class Image : public PixelSurface<uint32_t> {
public:
    Image();  // 16 x 16, transparent black
    Image(int32_t width, int32_t height);
    ~Image() override;

    // Transparent black pixels, centred hot spot and second point, full bounds, no
    // transparency flag, no masks, no run table.
    void resize(int32_t width, int32_t height);

    // Solid painting: pixels are replaced, never blended; none of these touches
    // hasTransparency, the masks or the run table.
    void fill(uint32_t colour);
    // Ends are ordered and clamped into the image; nothing when the row is outside.
    void drawHLine(int32_t x0, int32_t y, int32_t x1, uint32_t colour);
    void drawVLine(int32_t x, int32_t y0, int32_t y1, uint32_t colour);
    // Outline of the w x h box whose top-left pixel is (x, y).
    void drawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);

    // Called on the destination: draws `source` with its top-left pixel at (x, y),
    // clipped to this image and to the draw clip. True when some part was visible (no
    // caller needs it).
    bool blit(const Image& source, int32_t x, int32_t y);
    // Limits every blit into this image to `area` until clearDrawClip; a scene's partial
    // render sets it around each changed area. Painting calls (fill, lines) ignore it.
    void setDrawClip(const PixelRect& area);
    // Within the draw clip, blits also leave alone columns x + holes[r].left to
    // x + holes[r].right of row y + r, for r from 0 to rowCount - 1 (the caller keeps
    // the array until clearDrawClip or clearDrawHoles): where a picture drawn
    // afterwards covers the pixels anyway.
    void setDrawHoles(const ColumnSpan* holes, int32_t rowCount, int32_t x, int32_t y);
    void clearDrawHoles() { drawHoles = nullptr; }
    void clearDrawClip() {
        drawClipActive = false;
        drawHoles = nullptr;
    }

    // Counts changes of the pixels and of how they draw: every call below that writes
    // pixels, the transparency flag or the run table raises it, and so must code that
    // writes `grid.elements` directly (touch). Equal revisions mean an unchanged picture.
    uint32_t revision() const { return revisionCount; }
    void touch() {
        ++revisionCount;
        if (countsAsPicture) ++pictureChanges;
    }
    // Goes up with every change of any image but the frame image: equal counts mean
    // that no picture has changed in between.
    static uint64_t pictureChangeCount() { return pictureChanges; }
    // The smallest rectangle, relative to the top-left corner, that holds every pixel a
    // blit of this image can change: all of it when it is drawn by plain copy, else its
    // pixels that are not fully transparent. Worked out again after each change.
    PixelRect paintedBounds() const;
    // For each row, the longest stretch of columns (relative to the top-left corner) on
    // which a blit of this image puts its own pixels whatever lies below: every column
    // when it is drawn by plain copy, else opaque pixels (that the run table, if any,
    // also counts as opaque). Worked out again after each change.
    const ColumnSpan* coveredRows() const;
    // Blit of this image into the process-wide frame image (see FrameImage.h); does
    // nothing while no frame image is registered.
    void drawToFrame(int32_t x, int32_t y) const;

    void updateTransparency();
    PixelClass classifyPixel(int32_t x, int32_t y) const;
    void buildMasks();
    // Leaves the masks to be built from the pixels when readyMasks first asks for them:
    // most pictures never take part in a collision, and their masks cost more to build
    // than the pictures to decode.
    void buildMasksOnFirstUse();
    // Builds masks left for their first use; true when the image has its masks.
    bool readyMasks();
    // Also sets hasTransparency when some row begins with a pixel that is not opaque.
    void buildRunTable();
    void resetBounds();
    // Frees masks and run table (masks left for their first use are no longer wanted).
    void discardDerived();

    // Frame loaders: decode the next frame of `file` and convert it through `palette`
    // (256 entries), by default the frame palette of the frame image. False (this image
    // unchanged) when no frame decodes.
    bool loadFrame(DataFile& file, const uint32_t* palette = nullptr);
    // As loadFrame, then alpha from the next frame of `maskFile`. False when the mask
    // frame does not decode (the colour frame stays as loaded).
    bool loadFrameWithMask(DataFile& file, DataFile& maskFile, const uint32_t* palette = nullptr);

protected:
    // The frame image, which every render changes, is left out of pictureChangeCount.
    bool countsAsPicture = true;

public:
    int32_t runCount = 0;
    // The run table again, one entry per eight pixels of a row (blitkernels::markChunks),
    // from which the run path draws; built and freed together with the run table.
    uint16_t* runChunks = nullptr;

private:
    // True when everything of `source` that a blit at (x, y) would cut off at the
    // window (left, top) to (right, bottom) is clear, and its rows lie in this image.
    bool cutsOnlyClearPixels(const Image& source, int64_t x, int64_t y, int64_t left, int64_t top,
                             int64_t right, int64_t bottom) const;
    bool blitAroundHoles(const Image& source, uint32_t* dst, const uint32_t* src, int64_t top, int64_t left,
                         int32_t columns, int32_t rows);
    void discardMasks();
    bool masksOnFirstUse = false;
    static inline uint64_t pictureChanges = 0;
    uint32_t revisionCount = 0;
    mutable PixelRect painted;
    mutable uint32_t paintedRevision = 0;
    mutable bool paintedKnown = false;
    mutable bool paintedTransparency = false;
    PixelRect drawClip;
    bool drawClipActive = false;
    const ColumnSpan* drawHoles = nullptr;
    int32_t drawHoleRows = 0;
    int32_t drawHolesX = 0;
    int32_t drawHolesY = 0;
    mutable std::vector<ColumnSpan> covered;
    mutable uint32_t coveredRevision = 0;
    mutable const uint16_t* coveredChunks = nullptr;
    mutable bool coveredKnown = false;
    mutable bool coveredTransparency = false;
    void discardRunTable();
};
