#pragma once
#include <cstdint>

// Pixel kernels of the blitter. The blend of a source pixel s with alpha a over a
// destination pixel d is, per red, green and blue channel,
//   out = (d * (256 - a) + s * a) >> 8, with alpha 255.
// Every implementation level gives bit-identical results; the fastest one the
// processor supports is chosen once, at first use.
namespace blend {

enum class Level { Scalar, Sse2, Avx2 };

// The reference: a = 255 copies s, a = 0 keeps d, otherwise the blend above.
inline uint32_t overPixel(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    const uint32_t na = 256 - a;
    const uint32_t r = (((d >> 16) & 0xFF) * na + ((s >> 16) & 0xFF) * a) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * na + ((s >> 8) & 0xFF) * a) >> 8;
    const uint32_t b = ((d & 0xFF) * na + (s & 0xFF) * a) >> 8;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Per-pixel rule over `count` pixels (overPixel on each).
void overSpan(uint32_t* dst, const uint32_t* src, int32_t count);
// Pixels whose alpha is known to lie in 1 to 254: always the blend.
void blendSpan(uint32_t* dst, const uint32_t* src, int32_t count);

// The level in use; setLevel returns false (level unchanged) when the processor or the
// build lacks it. For tests and benchmarks.
Level level();
bool setLevel(Level wanted);
bool supports(Level wanted);

}  // namespace blend
