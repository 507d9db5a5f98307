/*
 * Draws spans of 32-bit pixels, alpha in the top byte, over a destination, four or eight at a time
 * where the processor allows it. overSpan and blendSpan call through two function pointers that
 * start at resolvers; the first call, or an earlier level or setLevel, has install put a matching
 * pair of routines there. Each wide routine hands its leftover pixels to the next narrower one,
 * down to the scalar loops. The wide over routines treat clear and opaque pixels apart, while the
 * blend routines expect alphas of 1 to 254.
 */
#include "gfx/Blend.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define PELLVIK_BLEND_X86 1
#include <immintrin.h>
#endif

namespace blend {
namespace {

using SpanFn = void (*)(uint32_t*, const uint32_t*, int32_t);

void overScalar(uint32_t* dst, const uint32_t* src, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        dst[i] = overPixel(dst[i], src[i]);
}

void blendScalar(uint32_t* dst, const uint32_t* src, int32_t count)
{
    // The alphas are 1 to 254 here, where overPixel always blends.
    for (int32_t i = 0; i < count; ++i)
        dst[i] = overPixel(dst[i], src[i]);
}

#if PELLVIK_BLEND_X86
// The blend on 16-bit lanes: d * (256 - a) + s * a = (d << 8) + (s - d) * a, whose
// true value lies in 0 to 65280, so wrapping 16-bit arithmetic gives it exactly.
inline __m128i blendLanes(__m128i d, __m128i s, __m128i a)
{
    // With d = 200, s = 100 and a = 128 this is 51200 - 12800 = 38400, and 150 after the shift.
    // The shift has to be the logical one, since an arithmetic shift would take sums above 32767
    // as negative.
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(d, 8), _mm_mullo_epi16(_mm_sub_epi16(s, d), a));
    return _mm_srli_epi16(sum, 8);
}

// Four pixels blended (alpha of the result 255), whatever their alphas.
inline __m128i blend4(__m128i d, __m128i s)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    // 0xFF picks lane 3 of each half, the pixel's alpha, for all four lanes, so each channel is
    // multiplied by its own pixel's alpha.
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    // A lane is at most 65280 >> 8 = 255, so the saturating pack changes nothing.
    const __m128i out = _mm_packus_epi16(blendLanes(dLo, sLo, aLo), blendLanes(dHi, sHi, aHi));
    return _mm_or_si128(out, _mm_set1_epi32(int(0xFF000000u)));
}

void overSse2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000u));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, opaqueAlpha);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, opaqueAlpha);
        const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        const int opaqueBits = _mm_movemask_epi8(opaque);
        // The mask has one bit per byte, so 0xFFFF means four opaque pixels, which are stored
        // without reading dst.
        if (opaqueBits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const int clearBits = _mm_movemask_epi8(clear);
        if (clearBits == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i out = blend4(d, s);
        // Opaque pixels must be copied, as the blend divides by 256: 255 over 0 at alpha 255 gives
        // 65025 >> 8 = 254.
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        // Clear pixels keep dst whole, with its own alpha in place of the 255 that blend4 sets.
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    overScalar(dst + i, src + i, count - i);
}

// Has no masks for clear or opaque pixels, so those must not come here: alpha 255 could fall one
// short of a copy, and alpha 0 would still force dst's alpha to 255.
void blendSse2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blend4(d, s));
    }
    blendScalar(dst + i, src + i, count - i);
}

// Enables AVX2 for the marked functions alone. They may run only once supports has confirmed the
// level; the rest of the code keeps the build's own instruction set.
#define PELLVIK_AVX2 __attribute__((target("avx2")))

PELLVIK_AVX2 inline __m256i blendLanes8(__m256i d, __m256i s, __m256i a)
{
    const __m256i sum =
        _mm256_add_epi16(_mm256_slli_epi16(d, 8), _mm256_mullo_epi16(_mm256_sub_epi16(s, d), a));
    return _mm256_srli_epi16(sum, 8);
}

// Eight pixels blended; unpack and pack both work within 128-bit lanes, so the pixel
// order survives the round trip.
PELLVIK_AVX2 inline __m256i blend8(__m256i d, __m256i s)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF);
    const __m256i out =
        _mm256_packus_epi16(blendLanes8(dLo, sLo, aLo), blendLanes8(dHi, sHi, aHi));
    return _mm256_or_si256(out, _mm256_set1_epi32(int(0xFF000000u)));
}

PELLVIK_AVX2 void overAvx2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    const __m256i opaqueAlpha = _mm256_set1_epi32(int(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_and_si256(s, opaqueAlpha);
        const __m256i opaque = _mm256_cmpeq_epi32(alpha, opaqueAlpha);
        const __m256i clear = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
        // All 32 mask bits set read as the int -1.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        if (_mm256_movemask_epi8(clear) == -1)
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        __m256i out = blend8(d, s);
        // blendv takes its second operand where the mask is set, so this does the same as the
        // and/andnot pairs in overSse2.
        out = _mm256_blendv_epi8(out, s, opaque);
        out = _mm256_blendv_epi8(out, d, clear);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    // A span of 15 goes as 8 pixels here, 4 in overSse2 and 3 in overScalar.
    overSse2(dst + i, src + i, count - i);
}

PELLVIK_AVX2 void blendAvx2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), blend8(d, s));
    }
    blendSse2(dst + i, src + i, count - i);
}
#endif

// Declared ahead because the pointers below start with them, while their bodies need install and
// best.
void overResolve(uint32_t* dst, const uint32_t* src, int32_t count);
void blendResolve(uint32_t* dst, const uint32_t* src, int32_t count);

// Start as resolvers (constant-initialised, so usable from any static constructor);
// the first call replaces them with the best level.
SpanFn overImpl = overResolve;
SpanFn blendImpl = blendResolve;
// Holds a real choice only once install has run; level makes sure of that before returning it.
Level current = Level::Scalar;

// Sets both pointers and current together. It does not ask supports itself: best and setLevel do
// so beforehand.
void install(Level wanted)
{
    current = wanted;
    switch (wanted) {
#if PELLVIK_BLEND_X86
    case Level::Avx2:
        overImpl = overAvx2;
        blendImpl = blendAvx2;
        return;
    case Level::Sse2:
        overImpl = overSse2;
        blendImpl = blendSse2;
        return;
#endif
    default:
        current = Level::Scalar;
        overImpl = overScalar;
        blendImpl = blendScalar;
        return;
    }
}

Level best() { return supports(Level::Avx2) ? Level::Avx2 : supports(Level::Sse2) ? Level::Sse2 : Level::Scalar; }

void overResolve(uint32_t* dst, const uint32_t* src, int32_t count)
{
    install(best());
    // install has replaced the pointer by now, so this call reaches a drawing routine and not the
    // resolver again.
    overImpl(dst, src, count);
}

void blendResolve(uint32_t* dst, const uint32_t* src, int32_t count)
{
    install(best());
    blendImpl(dst, src, count);
}

}  // namespace

void overSpan(uint32_t* dst, const uint32_t* src, int32_t count) { overImpl(dst, src, count); }

void blendSpan(uint32_t* dst, const uint32_t* src, int32_t count) { blendImpl(dst, src, count); }

bool supports(Level wanted)
{
    switch (wanted) {
    case Level::Scalar:
        return true;
#if PELLVIK_BLEND_X86
    case Level::Sse2:
        // Fills in the processor data that the next call reads, which matters when a static
        // constructor gets here before the runtime has done it.
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2");
    case Level::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

Level level()
{
    // Testing one pointer is enough, since install replaces both.
    if (overImpl == overResolve)
        install(best());
    return current;
}

bool setLevel(Level wanted)
{
    if (!supports(wanted))
        return false;
    // Both resolvers are replaced here, so a first span drawn later does not override the choice.
    install(wanted);
    return true;
}

}  // namespace blend
