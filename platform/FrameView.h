#pragma once
#include <cstdint>

// A look at the frame the game renders, as the presenters need it: the pixels
// (0xAARRGGBB, rows top-down, stride = width), the size, the frame palette, two
// counters that say when to rebuild a surface (palette changes) and when to put the
// pixels again (content serial), and the areas in which the frame of this serial
// differs from the one before. Valid until the frame is resized or changed.
struct FrameView {
    static constexpr int PaletteEntries = 256;
    static constexpr int MaxChangedAreas = 4;

    // A rectangle of frame pixels, right and bottom exclusive.
    struct Area {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* palette = nullptr;  // PaletteEntries entries
    int32_t paletteChanges = 0;
    uint32_t contentSerial = 0;
    // From contentSerial - 1 to contentSerial only these changed (disjoint, inside the
    // frame): a window that shows the previous frame need put only them. A window that
    // missed a serial puts the whole frame.
    Area changed[MaxChangedAreas];
    int32_t changedCount = 0;
};

// The frame a main window presents. The window asks for a fresh view at every present
// and paint; it resizes the frame only before it is created.
class FrameSource {
public:
    virtual FrameView frameView() const = 0;
    virtual void resizeFrame(int32_t width, int32_t height) = 0;

protected:
    ~FrameSource() = default;
};
