#pragma once
#include <cstdint>

// Where a window shows the frame and its button column, and at what size. The frame is
// shown at a whole multiple of its pixels (each frame pixel a scale x scale block, so
// it stays sharp), the column beside it at the same multiple, both centred in the
// client area. The windows compute one placement whenever their client area or their
// screen's density changes, and read pointer positions back through it.
struct FramePlacement {
    // Screen density at which one frame pixel is one device pixel.
    static constexpr int32_t BaseDpi = 96;

    int32_t scale = 1;  // device pixels per frame pixel, at least 1
    int32_t x = 0;      // client position of the frame's top-left corner
    int32_t y = 0;

    // The whole part of the screen's scale: 1 up to 191 dpi, 2 from 192, and so on.
    static int32_t scaleForDpi(int32_t dpi) { return dpi >= 2 * BaseDpi ? dpi / BaseDpi : 1; }

    // The largest whole multiple at which `contentWidth` x `contentHeight` fits into the
    // client area; 1 when not even that fits.
    static int32_t fittingScale(int32_t clientWidth, int32_t clientHeight, int32_t contentWidth,
                                int32_t contentHeight) {
        if (contentWidth <= 0 || contentHeight <= 0) return 1;
        const int32_t across = clientWidth / contentWidth;
        const int32_t down = clientHeight / contentHeight;
        const int32_t fit = across < down ? across : down;
        return fit > 1 ? fit : 1;
    }

    // The frame and the column beside it (barWidth frame pixels wide), at `scale`,
    // centred in the client area. Halves are truncated toward zero, so a client area
    // smaller than the content puts the frame at a negative position.
    static FramePlacement centred(int32_t clientWidth, int32_t clientHeight, int32_t frameWidth,
                                  int32_t frameHeight, int32_t barWidth, int32_t scale) {
        FramePlacement placement;
        placement.scale = scale > 1 ? scale : 1;
        placement.x = (clientWidth - (frameWidth + barWidth) * placement.scale) / 2;
        placement.y = (clientHeight - frameHeight * placement.scale) / 2;
        return placement;
    }

    // A client-area position as frame pixels: the frame pixel whose block holds it,
    // negative left of and above the frame.
    int32_t frameX(int32_t clientX) const { return floorDivide(clientX - x, scale); }
    int32_t frameY(int32_t clientY) const { return floorDivide(clientY - y, scale); }
    // A length or offset in frame pixels as device pixels.
    int32_t toDevice(int32_t framePixels) const { return framePixels * scale; }

    bool operator==(const FramePlacement&) const = default;

private:
    static int32_t floorDivide(int32_t value, int32_t divisor) {
        const int32_t quotient = value / divisor;
        return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
    }
};
