/*
 * Holds a 256-colour table that is filled by a linear ramp or from a palette file, with alpha 255
 * written in both cases. The constructor lays down a default ramp, which a successful load
 * replaces completely. Changes reach the frame image only when the table is applied to it.
 */
#include "gfx/Palette.h"
#include <cstdlib>
#include "gfx/DataFile.h"
#include "gfx/FrameImage.h"

namespace {
constexpr uint32_t OpaqueBlack = 0xFF000000u;
}

Palette::Palette() {
    for (uint32_t& entry : entries) entry = OpaqueBlack;
    setRamp(0, DefaultRampCount, 255, 255, 255, 0, 0, 0);
}

void Palette::setRamp(int32_t start, int32_t count, int32_t red0, int32_t green0, int32_t blue0, int32_t red1,
                      int32_t green1, int32_t blue1) {
    const int32_t n = std::abs(count) > EntryCount ? EntryCount : std::abs(count);
    // Leaves before the divisions below, which need n above zero.
    if (n == 0) return;
    // The step divides by n, not n - 1, so the end colour itself is not reached: in the default
    // ramp, entry 235 is 255 - int(235 * 255 / 236) = 255 - 253 = 2.
    const float redStep = float(red1 - red0) / float(n);
    const float greenStep = float(green1 - green0) / float(n);
    const float blueStep = float(blue1 - blue0) / float(n);
    for (int32_t t = 0; t < n; ++t) {
        const uint32_t red = uint32_t(red0 + int32_t(float(t) * redStep)) & 0xFF;
        const uint32_t green = uint32_t(green0 + int32_t(float(t) * greenStep)) & 0xFF;
        const uint32_t blue = uint32_t(blue0 + int32_t(float(t) * blueStep)) & 0xFF;
        entries[start + t] = OpaqueBlack | red << 16 | green << 8 | blue;
    }
}

void Palette::load(const char* name) {
    DataFile file;
    if (!file.open(name)) return;
    // Entries always come from offset 24, whatever the header and the entry count say.
    file.readRiffHeader();
    file.nextChunk();
    file.readU32BE();  // palette version and entry count
    // The big-endian read puts the entry's first byte on top; the shift drops its fourth byte and
    // frees the alpha bits, so 10 20 30 00 becomes 0xFF102030.
    for (uint32_t& entry : entries) entry = OpaqueBlack | file.readU32BE() >> 8;
}

void Palette::applyToFrame() const {
    if (FrameImage* frame = frameImage()) frame->setPalette(*this);
}
