#pragma once
#include <cstdint>
#include "gfx/Image.h"
#include "platform/FrameView.h"

class Palette;

// The image that scenes render into and the window presents, with the frame palette
// through which frames are converted when they are loaded, and a count of palette
// changes that tells the window when to rebuild its presentation surface. The windows
// see it only as a FrameSource.
class FrameImage : public Image, public FrameSource {
public:
    static constexpr int32_t Width = 400;
    static constexpr int32_t Height = 320;

    FrameImage() { countsAsPicture = false; }  // 16 x 16 until the window sizes it
    ~FrameImage() override = default;

    // Copies the 256 entries; counts every call, even with the same palette.
    void setPalette(const Palette& palette);
    int32_t paletteChangeCount() const { return changeCount; }
    // Changes only when setPalette changes an entry, and never takes a value that
    // another frame image's palette had: equal serials mean the same entries.
    uint64_t paletteSerial() const { return paletteContent; }
    uint32_t paletteEntry(int32_t index) const { return framePalette[uint32_t(index) & 0xFF]; }

    static constexpr int32_t MaxChangedAreas = FrameView::MaxChangedAreas;

    // Changes whenever the pixels may have changed; the same serial as at the last
    // paint means the window still shows this frame. A scene's render bumps it when it
    // drew something.
    uint32_t contentSerial() const { return serial; }
    // The whole frame may have changed.
    void markContentChanged();
    // Only these areas changed (at most MaxChangedAreas, disjoint, inside the image):
    // a window that shows the frame of the previous serial need put only them.
    void markContentChanged(const PixelRect* areas, int32_t count);
    // What changed from serial - 1 to serial.
    const PixelRect* changedAreas() const { return changed; }
    int32_t changedAreaCount() const { return changedCount; }
    PixelRect changedBounds() const;

    FrameView frameView() const override;
    void resizeFrame(int32_t width, int32_t height) override { resize(width, height); }

    // All 0 until the first palette; written by setPalette only.
    uint32_t framePalette[FrameView::PaletteEntries] = {};
    int32_t changeCount = 0;
    uint32_t serial = 0;

private:
    static inline uint64_t paletteSerials = 0;
    uint64_t paletteContent = 0;  // 0: the all-0 palette
    PixelRect changed[MaxChangedAreas];
    int32_t changedCount = 0;
};

// The process-wide frame image. The SystemContext registers the FrameImage it owns
// when it is built and clears the registration (nullptr) when it is destroyed; tests
// register their own. Image::drawToFrame, Image::loadFrame and Palette::applyToFrame
// use it and do nothing (or convert through an all-zero palette) while it is null.
FrameImage* frameImage();
void setFrameImage(FrameImage* image);
