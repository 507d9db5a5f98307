#pragma once
#include <cstdint>
#include "gfx/PixelRect.h"
#include "gfx/PixelRun.h"

// The pixel loops of Image::blit, one per drawing path, over a rectangle given by row
// pointers and strides (in pixels). Callers clip; the rectangles never overlap.
//
// The blend of a source pixel s with alpha a over a destination pixel d is, per red,
// green and blue channel, out = (d * (256 - a) + s * a) >> 8, with alpha 255. Every
// implementation level gives bit-identical results; the fastest one the processor
// supports is chosen at the first call.
namespace blitkernels {

enum class Level { Scalar, Sse2, Avx2 };

// The reference: a = 255 copies s, a = 0 keeps d, otherwise the blend above.
inline uint32_t overPixel(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const uint32_t na = 256 - a;
    const uint32_t r = (((d >> 16) & 0xFF) * na + ((s >> 16) & 0xFF) * a) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * na + ((s >> 8) & 0xFF) * a) >> 8;
    const uint32_t b = ((d & 0xFF) * na + (s & 0xFF) * a) >> 8;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Plain copy, alpha included.
void copyRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
              int32_t rows);
// overPixel on every pixel.
void overRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
              int32_t rows);
// copyRect and overRect around a hole in each row: row r leaves its columns
// holes[r].left - holeShift to holes[r].right - holeShift alone (cut to the row; an
// empty hole leaves nothing alone).
void copyRectAround(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift);
void overRectAround(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift);
// The first `rows` rows of a source of `width` pixels per row, drawn as its run table
// says from the top: opaque runs copied, clear runs skipped, blend runs blended (their
// alphas are 1 to 254). `chunks` is the same table as markChunks gives it; the vector
// levels draw from it eight pixels at a time, without a branch per run, and skip
// eight-pixel groups that are wholly clear unread.
void runRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width, const PixelRun* runs,
             const uint16_t* chunks, int32_t rows);
// The runs of `height` rows of `width` pixels as one entry per eight pixels of a row
// (ceil(width / 8) per row): bit i is set when pixel i of the group lies in an opaque
// run, bit 8 + i when it lies in a blend run.
void markChunks(const PixelRun* runs, int32_t width, int32_t height, uint16_t* chunks);

// One row of overRect, and one blend run of runRect; for tests.
void overSpan(uint32_t* dst, const uint32_t* src, int32_t count);
void blendSpan(uint32_t* dst, const uint32_t* src, int32_t count);

// The level in use; setLevel returns false (level unchanged) when the processor or the
// build lacks it. For tests and benchmarks.
Level level();
bool setLevel(Level wanted);
bool supports(Level wanted);

}  // namespace blitkernels
