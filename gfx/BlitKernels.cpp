/*
 * Draws rectangles of 32-bit pixels by copying or alpha blending, with the same set of loops
 * written as plain C++, as SSE2 and as AVX2. The public functions forward through one table of
 * function pointers, `active`. It starts out holding resolvers, and the first one called replaces
 * the whole table with the kernels of the best supported level and then repeats the call through
 * it. Rectangle kernels handle a row at a time, the hole variants handle the two sides of each
 * row's hole, and the run kernels follow a table of pixel classes, which markChunks must first
 * turn into bit masks for the vector levels.
 */
#include "gfx/BlitKernels.h"
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/DebugAssert.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define PELLVIK_KERNELS_X86 1
#include <immintrin.h>
#endif

namespace blitkernels {
namespace {

using RectFn = void (*)(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t);
using AroundFn = void (*)(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t, const ColumnSpan*,
                          int32_t);
using RunFn = void (*)(uint32_t*, int32_t, const uint32_t*, int32_t, const PixelRun*, const uint16_t*,
                       int32_t);

// The blend alone, for pixels whose alpha is 1 to 254.
inline uint32_t blendPixel(uint32_t d, uint32_t s) {
    // The weights add up to 256, so the shift by 8 divides exactly: d = 100, s = 200, a = 128
    // gives (12800 + 25600) >> 8 = 150. Alpha 255 must not come here: s = 255 over d = 0 would
    // give 65025 >> 8 = 254 instead of a copy.
    const uint32_t a = s >> 24, na = 256 - a;
    const uint32_t r = (((d >> 16) & 0xFF) * na + ((s >> 16) & 0xFF) * a) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * na + ((s >> 8) & 0xFF) * a) >> 8;
    const uint32_t b = ((d & 0xFF) * na + (s & 0xFF) * a) >> 8;
    // The result is opaque whatever alpha the destination had.
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The hole of one row, relative to the row and cut to its `columns`.
inline ColumnSpan holeIn(const ColumnSpan& hole, int32_t shift, int32_t columns) {
    // The subtraction is done in 64 bits because the difference of two int32_t values can
    // overflow. A hole of 10 to 20 with shift 12 in a row of 5 columns becomes -2 to 8, then 0 to
    // 5, so nothing of that row is drawn. `columns` must not be negative, or the clamp bounds
    // would be reversed.
    const int64_t left = std::clamp<int64_t>(int64_t(hole.left) - shift, 0, columns);
    // With `left` as the lower bound, a hole whose ends are reversed becomes an empty one.
    const int64_t right = std::clamp<int64_t>(int64_t(hole.right) - shift, left, columns);
    // An empty hole is moved to the row's end, so the piece on its left is the whole row and the
    // piece on its right is skipped; the row is then drawn in one call.
    return right > left ? ColumnSpan{int32_t(left), int32_t(right)} : ColumnSpan{columns, columns};
}

inline void overRowScalar(uint32_t* d, const uint32_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = overPixel(d[i], s[i]);
}

// There is no test of alpha here, so this may be used only on pixels that the run table classes as
// blend.
inline void blendRowScalar(uint32_t* d, const uint32_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i] = blendPixel(d[i], s[i]);
}

// `n` must not be negative: converted to size_t it would become a huge byte count, where the loops
// above would simply do nothing.
inline void copyRowScalar(uint32_t* d, const uint32_t* s, int32_t n) { std::memcpy(d, s, size_t(n) * 4); }

void copyRectScalar(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) copyRowScalar(dst, src, columns);
}

void overRectScalar(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) overRowScalar(dst, src, columns);
}

// Each row drawn on both sides of its hole by `row`.
#define PELLVIK_AROUND_BODY(row)                                                                 \
    for (; rows > 0; --rows, dst += dstStride, src += srcStride, ++holes) {                      \
        const ColumnSpan hole = holeIn(*holes, holeShift, columns);                              \
        if (hole.left > 0) row(dst, src, hole.left);                                             \
        if (hole.right < columns) row(dst + hole.right, src + hole.right, columns - hole.right); \
    }

void copyAroundScalar(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                      int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(copyRowScalar);
}

void overAroundScalar(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                      int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(overRowScalar);
}

// `run` is never reset between rows: the table is read straight through, so each row's lengths
// must add up to `width` exactly. The source rows are packed, with `width` serving as their
// stride. The chunk masks are not needed here.
void runRectScalar(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width, const PixelRun* run,
                   const uint16_t*, int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += width)
        for (int32_t x = 0; x < width; x += int32_t(run->length), ++run) {
            // A clear run matches neither branch, and only the step of x and `run` takes effect.
            if (run->pixelClass == RunOpaque)
                copyRowScalar(dst + x, src + x, int32_t(run->length));
            else if (run->pixelClass == RunBlend)
                blendRowScalar(dst + x, src + x, int32_t(run->length));
        }
}

#if PELLVIK_KERNELS_X86
// Rows shorter than a vector are done pixel by pixel. Longer rows end with one vector
// placed flush with the row's end, overlapping the last whole one; blends compute that
// vector from the destination as it was before the row was touched, so the overlap
// writes the same values twice.

inline __m128i load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Loads and stores are the unaligned forms, since a row may start at any pixel and the closing
// vector starts wherever the row's length puts it.
inline void store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The blend on 16-bit lanes: d * (256 - a) + s * a = (d << 8) + (s - d) * a, whose
// true value lies in 0 to 65280, so wrapping 16-bit arithmetic gives it exactly.
inline __m128i blendLanes4(__m128i d, __m128i s, __m128i a) {
    // With d = 200, s = 100, a = 128 the product is -12800, which wraps to 52736; adding 51200
    // wraps to 38400, and 38400 >> 8 = 150. The shift must be the logical one, because sums above
    // 32767 have the top bit set and would otherwise count as negative.
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(d, 8), _mm_mullo_epi16(_mm_sub_epi16(s, d), a)), 8);
}

inline __m128i blend4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    // After unpacking, a pixel fills four 16-bit lanes with alpha in the highest. Selector 0xFF
    // repeats lane 3 over all four, once for the low pixel and once for the high pixel of the
    // register.
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    // Each lane is at most 255 after the shift, so the saturation of the pack changes nothing.
    const __m128i out = _mm_packus_epi16(blendLanes4(dLo, sLo, aLo), blendLanes4(dHi, sHi, aHi));
    // The alpha lanes went through the blend as well, and their result is overwritten here with
    // 255.
    return _mm_or_si128(out, _mm_set1_epi32(int(0xFF000000u)));
}

// Blends all four pixels and then picks per pixel between source, destination and blend. The
// opaque and clear masks exclude each other, so the three parts can be joined with OR.
inline __m128i over4(__m128i d, __m128i s) {
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
    // Clear pixels need a mask of their own: blending them would keep their colour but force the
    // destination's alpha to 255.
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    const __m128i out = blend4(d, s);
    const __m128i kept = _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d));
    return _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(opaque, clear), out));
}

// Four pixels of the per-pixel path in place, skipping the arithmetic for vectors that
// are wholly opaque or wholly clear.
inline void overChunk4(uint32_t* d, const uint32_t* s) {
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i sv = load4(s);
    const __m128i alpha = _mm_and_si128(sv, alphaMask);
    const int opaqueBits = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask));
    // The byte mask has four equal bits per pixel, so 0xFFFF means that all four are opaque, and
    // the destination need not be read.
    if (opaqueBits == 0xFFFF) {
        store4(d, sv);
        return;
    }
    // One opaque pixel already rules out a wholly clear vector, so the second comparison is made
    // only when there is none. The destination is then left untouched.
    if (opaqueBits == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return;
    store4(d, over4(load4(d), sv));
}

inline void copyRowSse2(uint32_t* d, const uint32_t* s, int32_t n) {
    // A closing vector at n - 4 would start before the row when n is below 4.
    if (n < 4) {
        for (int32_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) store4(d + i, load4(s + i));
    // For n = 10 the loop copies pixels 0 to 7 and this vector copies 6 to 9. Copying 6 and 7
    // twice does no harm, so unlike in the blend nothing has to be computed beforehand.
    if (i < n) store4(d + n - 4, load4(s + n - 4));
}

inline void overRowSse2(uint32_t* d, const uint32_t* s, int32_t n) {
    if (n < 4) {
        overRowScalar(d, s, n);
        return;
    }
    const bool ragged = (n & 3) != 0;
    // This must come before the loop. For n = 10 it covers pixels 6 to 9, and the loop also writes
    // 6 and 7; loading them afterwards would blend the source over them twice. The zero vector is
    // only a filler and is not stored.
    const __m128i tail = ragged ? over4(load4(d + n - 4), load4(s + n - 4)) : _mm_setzero_si128();
    for (int32_t i = 0; i + 4 <= n; i += 4) overChunk4(d + i, s + i);
    if (ragged) store4(d + n - 4, tail);
}

void copyRectSse2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                  int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) copyRowSse2(dst, src, columns);
}

void overRectSse2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                  int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) overRowSse2(dst, src, columns);
}

void copyAroundSse2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(copyRowSse2);
}

void overAroundSse2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(overRowSse2);
}

// Four lane masks from the low four bits of `bits`.
inline __m128i lanesOf4(uint32_t bits) {
    // Comparing with the lane's own bit, not with zero, sets the lane where the bit is present:
    // bits = 5 sets lanes 0 and 2. Higher bits of `bits` are dropped by the AND.
    const __m128i laneBits = _mm_setr_epi32(1, 2, 4, 8);
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int(bits)), laneBits), laneBits);
}

// Draws half a chunk, four pixels, from two 4-bit masks. A pixel in neither mask is written back
// with the value it had.
inline void chunkSse2(uint32_t* d, const uint32_t* s, uint32_t opaque, uint32_t blend) {
    if ((opaque | blend) == 0) return;
    const __m128i sv = load4(s);
    if (opaque == 0xF) {
        store4(d, sv);
        return;
    }
    const __m128i dv = load4(d);
    const __m128i o = lanesOf4(opaque), b = lanesOf4(blend);
    // First the blended pixels replace the destination's, then the opaque ones are laid over the
    // result. No pixel is in both masks, since markChunks sets one bit per pixel at most.
    const __m128i blended = _mm_or_si128(_mm_and_si128(b, blend4(dv, sv)), _mm_andnot_si128(b, dv));
    store4(d, _mm_or_si128(_mm_and_si128(o, sv), _mm_andnot_si128(o, blended)));
}

// Draws the last, incomplete chunk of a row. Each step shifts the masks right, so bit 0 and bit 8
// are the opaque and blend flags of pixel x: 0x0201 copies pixel 0 and blends pixel 1. `n` must
// not exceed 8, or blend bits would arrive at bit 0 and be taken for opaque ones.
inline void partialChunk(uint32_t* d, const uint32_t* s, int32_t n, uint32_t chunk) {
    for (int32_t x = 0; x < n; ++x, chunk >>= 1) {
        if (chunk & 1)
            d[x] = s[x];
        else if (chunk & 0x100)
            d[x] = blendPixel(d[x], s[x]);
    }
}

void runRectSse2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width, const PixelRun* run,
                 const uint16_t* chunks, int32_t rows) {
    (void)run;
    // A width of 21 gives 2 whole chunks and 3 entries per row, the third for the last 5 pixels. A
    // width of 16 gives 2 and 2, and no partial chunk.
    const int32_t whole = width >> 3, perRow = (width + 7) >> 3;
    for (; rows > 0; --rows, dst += dstStride, src += width, chunks += perRow) {
        for (int32_t c = 0; c < whole; ++c) {
            const uint32_t chunk = chunks[c];
            if (chunk == 0) continue;
            chunkSse2(dst + 8 * c, src + 8 * c, chunk & 0xF, (chunk >> 8) & 0xF);
            // The upper half takes opaque bits 4 to 7 and blend bits 12 to 15. The last shift
            // needs no mask because an entry has only 16 bits.
            chunkSse2(dst + 8 * c + 4, src + 8 * c + 4, (chunk >> 4) & 0xF, chunk >> 12);
        }
        if (whole != perRow) partialChunk(dst + 8 * whole, src + 8 * whole, width & 7, chunks[whole]);
    }
}

// Lets single functions use AVX2 instructions while the rest of the file is built for the general
// target. Such a function may run only after supports(Level::Avx2) has returned true, and the
// helpers it inlines carry the same attribute.
#define PELLVIK_AVX2 __attribute__((target("avx2")))

PELLVIK_AVX2 inline __m256i load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
PELLVIK_AVX2 inline void store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The arithmetic of blendLanes4 on sixteen lanes, wrapping in the same way.
PELLVIK_AVX2 inline __m256i blendLanes8(__m256i d, __m256i s, __m256i a) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(d, 8), _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a)), 8);
}

// Unpack and pack both work within 128-bit lanes, so the pixel order survives.
PELLVIK_AVX2 inline __m256i blend8(__m256i d, __m256i s) {
    const __m256i zero = _mm256_setzero_si256();
    // The low halves hold pixels 0, 1, 4, 5 and the high halves 2, 3, 6, 7; the pack below puts
    // them back as 0 to 7.
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF);
    const __m256i out = _mm256_packus_epi16(blendLanes8(dLo, sLo, aLo), blendLanes8(dHi, sHi, aHi));
    return _mm256_or_si256(out, _mm256_set1_epi32(int(0xFF000000u)));
}

PELLVIK_AVX2 inline __m256i over8(__m256i d, __m256i s) {
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i alpha = _mm256_and_si256(s, alphaMask);
    // The select works per byte, but the comparison masks are uniform over each pixel, so whole
    // pixels are chosen.
    const __m256i out = _mm256_blendv_epi8(blend8(d, s), s, _mm256_cmpeq_epi32(alpha, alphaMask));
    return _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256()));
}

// Here the masks are computed before the blend and reused for the final select, so wholly opaque
// and wholly clear vectors leave early and only mixed or translucent ones pay for the arithmetic.
PELLVIK_AVX2 inline void overChunk8(uint32_t* d, const uint32_t* s) {
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i sv = load8(s);
    const __m256i alpha = _mm256_and_si256(sv, alphaMask);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, alphaMask);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    const int opaqueBits = _mm256_movemask_epi8(opaque);
    // All 32 mask bits set read as -1 in a signed int.
    if (opaqueBits == -1) {
        store8(d, sv);
        return;
    }
    const int clearBits = _mm256_movemask_epi8(clear);
    if (clearBits == -1) return;
    const __m256i dv = load8(d);
    store8(d, _mm256_blendv_epi8(_mm256_blendv_epi8(blend8(dv, sv), sv, opaque), dv, clear));
}

PELLVIK_AVX2 inline void copyRowAvx2(uint32_t* d, const uint32_t* s, int32_t n) {
    if (n < 8) {
        if (n >= 4) {
            // Two vectors of four cover any length from 4 to 7: for n = 5 they are pixels 0 to 3
            // and 1 to 4.
            const __m128i head = load4(s), tail = load4(s + n - 4);
            store4(d, head);
            store4(d + n - 4, tail);
        } else {
            for (int32_t i = 0; i < n; ++i) d[i] = s[i];
        }
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) store8(d + i, load8(s + i));
    if (i < n) store8(d + n - 8, load8(s + n - 8));
}

PELLVIK_AVX2 inline void overRowAvx2(uint32_t* d, const uint32_t* s, int32_t n) {
    // Rows of one vector (glyphs) without branches on alpha.
    if (n == 8) {
        store8(d, over8(load8(d), load8(s)));
        return;
    }
    if (n < 8) {
        if (n >= 4) {
            // The tail is blended before the head is stored. For n = 6 it covers pixels 2 to 5 and
            // the head 0 to 3, so in the other order pixels 2 and 3 would be blended twice.
            const __m128i tail = over4(load4(d + n - 4), load4(s + n - 4));
            store4(d, over4(load4(d), load4(s)));
            store4(d + n - 4, tail);
        } else {
            overRowScalar(d, s, n);
        }
        return;
    }
    const bool ragged = (n & 7) != 0;
    // As in the SSE2 row, taken from the untouched destination: for n = 19 it covers pixels 11 to
    // 18, of which the loop also blends 11 to 15.
    const __m256i tail = ragged ? over8(load8(d + n - 8), load8(s + n - 8)) : _mm256_setzero_si256();
    for (int32_t i = 0; i + 8 <= n; i += 8) overChunk8(d + i, s + i);
    if (ragged) store8(d + n - 8, tail);
}

PELLVIK_AVX2 void copyRectAvx2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                               int32_t columns, int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) copyRowAvx2(dst, src, columns);
}

PELLVIK_AVX2 void overRectAvx2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                               int32_t columns, int32_t rows) {
    for (; rows > 0; --rows, dst += dstStride, src += srcStride) overRowAvx2(dst, src, columns);
}

PELLVIK_AVX2 void copyAroundAvx2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                                 int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(copyRowAvx2);
}

PELLVIK_AVX2 void overAroundAvx2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                                 int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    PELLVIK_AROUND_BODY(overRowAvx2);
}

// Eight lane masks from the low eight bits of `bits`.
PELLVIK_AVX2 inline __m256i lanesOf(uint32_t bits) {
    // Callers may pass a whole chunk entry: the blend bits in its upper byte meet no lane bit and
    // drop out.
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits)), laneBits), laneBits);
}

PELLVIK_AVX2 void runRectAvx2(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width,
                              const PixelRun* run, const uint16_t* chunks, int32_t rows) {
    (void)run;
    const int32_t whole = width >> 3, perRow = (width + 7) >> 3;
    // Below 16 pixels a row has at most one whole chunk.
    const bool narrow = width < 16;
    for (; rows > 0; --rows, dst += dstStride, src += width, chunks += perRow) {
        for (int32_t c = 0; c < whole; ++c) {
            const uint32_t chunk = chunks[c];
            if (chunk == 0) continue;
            const __m256i sv = load8(src + 8 * c);
            // Narrow images (glyphs) mix classes in nearly every row: a branch on a
            // wholly opaque group would mostly be mispredicted there.
            if (chunk == 0xFF && !narrow) {
                store8(dst + 8 * c, sv);
                continue;
            }
            const __m256i dv = load8(dst + 8 * c);
            // The same two steps as in chunkSse2, for all eight pixels. A wholly opaque chunk of a
            // narrow image also comes through here and ends as a plain copy, because the second
            // select takes every pixel from the source.
            const __m256i out = _mm256_blendv_epi8(dv, blend8(dv, sv), lanesOf(chunk >> 8));
            store8(dst + 8 * c, _mm256_blendv_epi8(out, sv, lanesOf(chunk)));
        }
        if (whole != perRow) partialChunk(dst + 8 * whole, src + 8 * whole, width & 7, chunks[whole]);
    }
}
#endif

// The kernels of one level, replaced only as a whole so that the pointers and `level` always
// agree. The table is filled by position, and `copy` and `over` share a type, as do the two hole
// variants, so entries in the wrong order would still compile.
struct Kernels {
    RectFn copy;
    RectFn over;
    RunFn runs;
    AroundFn copyAround;
    AroundFn overAround;
    Level level;
};

// Declared ahead because `active` needs their addresses and their bodies need `active`.
void copyResolve(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t);
void overResolve(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t);
void runResolve(uint32_t*, int32_t, const uint32_t*, int32_t, const PixelRun*, const uint16_t*, int32_t);
void copyAroundResolve(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t, const ColumnSpan*,
                       int32_t);
void overAroundResolve(uint32_t*, int32_t, const uint32_t*, int32_t, int32_t, int32_t, const ColumnSpan*,
                       int32_t);

// Starts as resolvers (constant-initialised, so usable from any static constructor);
// the first call installs the best level.
Kernels active = {copyResolve, overResolve, runResolve, copyAroundResolve, overAroundResolve, Level::Scalar};

// Does not ask whether the processor can run the level; callers check that with supports() or
// best(). A level the build has no kernels for yields the scalar set, labelled Scalar.
Kernels kernelsFor(Level wanted) {
#if PELLVIK_KERNELS_X86
    if (wanted == Level::Avx2)
        return {copyRectAvx2, overRectAvx2, runRectAvx2, copyAroundAvx2, overAroundAvx2, Level::Avx2};
    if (wanted == Level::Sse2)
        return {copyRectSse2, overRectSse2, runRectSse2, copyAroundSse2, overAroundSse2, Level::Sse2};
#endif
    (void)wanted;
    return {copyRectScalar, overRectScalar, runRectScalar, copyAroundScalar, overAroundScalar, Level::Scalar};
}

// Tries the levels from fastest to slowest.
Level best() {
    return supports(Level::Avx2) ? Level::Avx2 : supports(Level::Sse2) ? Level::Sse2 : Level::Scalar;
}

// Like the other resolvers, this installs all the kernels, not just its own, and then repeats the
// call. It cannot call itself again, since kernelsFor never returns a resolver.
void copyResolve(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                 int32_t rows) {
    active = kernelsFor(best());
    active.copy(dst, dstStride, src, srcStride, columns, rows);
}

void overResolve(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                 int32_t rows) {
    active = kernelsFor(best());
    active.over(dst, dstStride, src, srcStride, columns, rows);
}

void runResolve(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width, const PixelRun* runs,
                const uint16_t* chunks, int32_t rows) {
    active = kernelsFor(best());
    active.runs(dst, dstStride, src, width, runs, chunks, rows);
}

void copyAroundResolve(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                       int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    active = kernelsFor(best());
    active.copyAround(dst, dstStride, src, srcStride, columns, rows, holes, holeShift);
}

void overAroundResolve(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride,
                       int32_t columns, int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    active = kernelsFor(best());
    active.overAround(dst, dstStride, src, srcStride, columns, rows, holes, holeShift);
}

}  // namespace

void copyRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
              int32_t rows) {
    active.copy(dst, dstStride, src, srcStride, columns, rows);
}

void overRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
              int32_t rows) {
    active.over(dst, dstStride, src, srcStride, columns, rows);
}

void runRect(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t width, const PixelRun* runs,
             const uint16_t* chunks, int32_t rows) {
    // Both tables are passed on because the scalar kernel reads only `runs` and the vector kernels
    // only `chunks`. They must describe the same rows, or the picture would depend on the level.
    active.runs(dst, dstStride, src, width, runs, chunks, rows);
}

void copyRectAround(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    active.copyAround(dst, dstStride, src, srcStride, columns, rows, holes, holeShift);
}

void overRectAround(uint32_t* dst, int32_t dstStride, const uint32_t* src, int32_t srcStride, int32_t columns,
                    int32_t rows, const ColumnSpan* holes, int32_t holeShift) {
    active.overAround(dst, dstStride, src, srcStride, columns, rows, holes, holeShift);
}

// Walks the runs once, row by row, and sets for each one the bits of the columns it covers.
// `chunks` needs room for ceil(width / 8) * height entries.
void markChunks(const PixelRun* run, int32_t width, int32_t height, uint16_t* chunks) {
    const int32_t perRow = (width + 7) >> 3;
    for (int32_t y = 0; y < height; ++y, chunks += perRow) {
        // Runs add their bits with OR, so whatever the buffer held before must be cleared first.
        for (int32_t c = 0; c < perRow; ++c) chunks[c] = 0;
        int32_t x = 0;
        for (; x < width; x += int32_t(run->length), ++run) {
            // Every run holds a pixel at least and its row's runs end at the row's end:
            // the drawing paths step through the table on that.
            PELLVIK_ASSERT(run->length > 0 && x + int32_t(run->length) <= width);
            // Clear runs set no bits, and a chunk that ends up 0 is what lets the vector kernels
            // skip it.
            if (run->pixelClass == RunClear) continue;
            // Anything that is neither clear nor opaque is marked as blend.
            const uint32_t shift = run->pixelClass == RunOpaque ? 0 : 8;
            // A chunk at a time: the run's columns within each chunk it touches.
            const int32_t end = x + int32_t(run->length);
            // (i | 7) + 1 is the next multiple of 8, so only the first piece of a run can start
            // inside a chunk.
            for (int32_t i = x; i < end; i = (i | 7) + 1) {
                const int32_t first = i & 7;
                const int32_t last = std::min(end - (i & ~7), 8);
                // A run from column 5 with length 6 ends at 11. In chunk 0 it has first = 5, last
                // = 8 and bits 256 - 32 = 0xE0; in chunk 1 it has first = 0, last = 3 and bits
                // 0x07. For a blend run these become 0xE000 and 0x0700.
                const uint32_t bits = (1u << last) - (1u << first);
                chunks[i >> 3] = uint16_t(chunks[i >> 3] | bits << shift);
            }
        }
        // The next row begins with the run that follows, so a row ending anywhere else would shift
        // all the rows after it.
        PELLVIK_ASSERT(x == width);
    }
}

// A single row never steps to a second one, so both strides can be 0. A count of 0 or less draws
// nothing.
void overSpan(uint32_t* dst, const uint32_t* src, int32_t count) { overRect(dst, 0, src, 0, count, 1); }

void blendSpan(uint32_t* dst, const uint32_t* src, int32_t count) {
    // Must precede the conversions below, which would turn a negative count into a huge one.
    if (count <= 0) return;
    const PixelRun run{RunBlend, uint32_t(count)};
    // Rounded up as in markChunks: 20 pixels need 3 entries.
    std::vector<uint16_t> chunks(size_t(count + 7) / 8);
    markChunks(&run, count, 1, chunks.data());
    // Goes through the table, so it exercises whichever level is active.
    runRect(dst, 0, src, count, &run, chunks.data(), 1);
}

bool supports(Level wanted) {
    switch (wanted) {
    case Level::Scalar:
        return true;
#if PELLVIK_KERNELS_X86
    case Level::Sse2:
        // Needed when the query may run before the runtime's own constructors, as it can when a
        // static constructor draws. Repeating it is harmless.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    case Level::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#endif
    // In builds without the x86 kernels, the two vector levels end up here.
    default:
        return false;
    }
}

Level level() {
    // Before the first draw the table still holds the resolvers and its level is only a
    // placeholder, so the choice is made now. Testing one pointer is enough because all are
    // replaced together.
    if (active.copy == copyResolve) active = kernelsFor(best());
    return active.level;
}

bool setLevel(Level wanted) {
    // The check must come first, since kernelsFor would hand out kernels that the processor cannot
    // execute. If this is called before any drawing, it removes the resolvers, so best() does not
    // override the choice later.
    if (!supports(wanted)) return false;
    active = kernelsFor(wanted);
    return true;
}

}  // namespace blitkernels
