/*
 * Packs indexed frames into one byte stream: the frame count, then for each frame a header and its
 * pixels, with runs written as escape, value, length. The escape byte is chosen anew for each
 * frame and stored in its header, so a reader must take it from there.
 */
#include "AniEncoder.h"

#include "ByteWriter.h"

#include <array>

namespace {
// Shorter runs cost no less as a three-byte token than as literals.
constexpr size_t kShortestRun = 4;
// The length is stored in one byte, so a run of 300 equal pixels becomes tokens of 255 and 45.
constexpr size_t kLongestRun = 255;
}  // namespace

uint8_t AniEncoder::chooseEscape(const IndexedFrame& frame) {
    std::array<size_t, 256> uses{};
    for (uint8_t p : frame.pixels) {
        ++uses[p];
    }
    size_t best = 0;
    for (size_t v = 1; v < uses.size(); ++v) {
        if (uses[v] < uses[best]) {
            best = v;
        }
    }
    return static_cast<uint8_t>(best);
}

void AniEncoder::encodeFrame(const IndexedFrame& frame, std::vector<uint8_t>& out) {
    ByteWriter w(out);
    w.text("pxf/rle");
    w.u8(0);
    w.u16be(static_cast<uint32_t>(frame.width));
    w.u16be(static_cast<uint32_t>(frame.height));
    const uint8_t escape = chooseEscape(frame);
    w.u8(escape);
    const std::vector<uint8_t>& px = frame.pixels;
    size_t i = 0;
    while (i < px.size()) {
        size_t run = 1;
        while (i + run < px.size() && px[i + run] == px[i] && run < kLongestRun) {
            ++run;
        }
        // A pixel equal to the escape byte must be a token even when it stands alone, or a reader
        // would take it for the start of one.
        if (run >= kShortestRun || px[i] == escape) {
            w.u8(escape);
            w.u8(px[i]);
            w.u8(static_cast<uint32_t>(run));
            i += run;
        } else {
            w.u8(px[i]);
            ++i;
        }
    }
}

std::vector<uint8_t> AniEncoder::encode(const std::vector<IndexedFrame>& frames) {
    std::vector<uint8_t> out;
    ByteWriter(out).u16be(static_cast<uint32_t>(frames.size()));
    for (const IndexedFrame& f : frames) {
        encodeFrame(f, out);
    }
    return out;
}
