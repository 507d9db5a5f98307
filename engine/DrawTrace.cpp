/*
 * Turns one image blit into a record that two renders can compare. Anything hidden or absent gives
 * an empty record, a foreign target leaves the kind undecided, and otherwise the painted area,
 * image identity, revision and position are filled in.
 */
#include "engine/DrawTrace.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"

PixelRect rectAt(int64_t x, int64_t y, int64_t width, int64_t height) {
    // The sums are made in 64 bits, so x + width cannot wrap before it is clamped.
    const auto clamp = [](int64_t v) {
        return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    return PixelRect{clamp(x), clamp(y), clamp(x + width), clamp(y + height)};
}

DrawTrace imageTrace(DrawTraceTag tag, const Image* image, const Image* target, int32_t x, int32_t y,
                     bool shown) {
    DrawTrace trace;
    if (!shown || !image || !target) {
        trace.kind = DrawTrace::Kind::Nothing;
        return trace;
    }
    if (target != frameImage()) return trace;
    trace.kind = DrawTrace::Kind::Known;
    const PixelRect painted = image->paintedBounds();
    trace.area =
        rectAt(int64_t(x) + painted.left, int64_t(y) + painted.top, painted.width(), painted.height());
    trace.state[0] = uint64_t(tag);
    trace.state[1] = uint64_t(reinterpret_cast<uintptr_t>(image));
    trace.state[2] = image->revision() | uint64_t(image->hasTransparency) << 32 |
                     uint64_t(image->runTable != nullptr) << 33;
    // Going through uint32_t stops a negative x from spreading into y's half: x = -1, y = 2 gives
    // 0x00000002FFFFFFFF.
    trace.state[3] = uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
    trace.cover = image;
    trace.coverX = x;
    trace.coverY = y;
    return trace;
}
