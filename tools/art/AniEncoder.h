#pragma once
#include "IndexedFrame.h"

#include <cstdint>
#include <vector>

// Writes animation files: a big-endian frame count, then each frame as the magic
// "pxf/rle", width, height, an escape byte and the escape-byte run-length stream.
class AniEncoder {
public:
    static std::vector<uint8_t> encode(const std::vector<IndexedFrame>& frames);
    // The least used byte value of the frame (the smallest of equals): few literals
    // then collide with the escape byte.
    static uint8_t chooseEscape(const IndexedFrame& frame);
    static void encodeFrame(const IndexedFrame& frame, std::vector<uint8_t>& out);
};
