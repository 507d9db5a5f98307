#pragma once
#include <cstdint>
#include "gfx/PixelRect.h"

class Image;

// What one display object's draw would put into the frame image, in a form that two
// renders can compare: the area it can touch and everything else its pixels depend on.
// Two equal traces draw the same pixels. An object that cannot say leaves the kind at
// Unknown, and a scene holding one redraws its whole frame every render.
struct DrawTrace {
    enum class Kind : uint8_t {
        Nothing,  // draws nothing (hidden, no image)
        Known,    // draws inside `area`, decided by `state` and `bytes`
        Unknown,  // may draw anything, anywhere
    };
    static constexpr int32_t StateWords = 7;
    static constexpr int32_t ByteSpans = 1;

    Kind kind = Kind::Unknown;
    PixelRect area;
    // The first word names the drawing class, so that two kinds never compare equal.
    uint64_t state[StateWords] = {};
    // Content too long for `state` (a text grid), compared byte for byte; not owned.
    const uint8_t* bytes[ByteSpans] = {};
    int32_t byteCount[ByteSpans] = {};
    // When set, the draw is one blit of `cover` with its top-left pixel at (coverX,
    // coverY): on the columns of cover->coveredRows() it leaves its own pixels whatever
    // was drawn there before, so a render need not draw what lies below there.
    const Image* cover = nullptr;
    int32_t coverX = 0;
    int32_t coverY = 0;
};

// Names the drawing classes in DrawTrace::state[0].
enum class DrawTraceTag : uint64_t { ImageObject = 1, Backdrop, Text };

// The rectangle of width x height pixels at (x, y), its edges held inside int32.
PixelRect rectAt(int64_t x, int64_t y, int64_t width, int64_t height);

// The trace of one blit of `image` with its top-left pixel at (x, y) into `target`:
// Nothing when not shown or nothing to draw, Unknown when the target is not the frame
// image (a render tracks the frame image only).
DrawTrace imageTrace(DrawTraceTag tag, const Image* image, const Image* target, int32_t x, int32_t y,
                     bool shown);
