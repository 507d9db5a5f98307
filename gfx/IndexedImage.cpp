#include "gfx/IndexedImage.h"
#include <algorithm>
#include <cstring>
#include "gfx/DataFile.h"

namespace {
constexpr const char* FrameMagic = "pxf/rle";
// A run token is three bytes and yields at most 255 pixels.
constexpr int64_t MaxPixelsPerByte = 85;

// Decodes up to `total` pixels from `in` (at most `available` bytes) into `out` and
// returns the bytes consumed, escape byte included. Pixels the data does not reach are
// left as they are; a run that would pass the end of the frame is cut there.
int32_t decodeRuns(const uint8_t* in, int32_t available, uint8_t* out, int32_t total, int32_t* produced) {
    int32_t used = 0;
    int32_t done = 0;
    if (available <= 0) {
        *produced = 0;
        return 0;
    }
    const uint8_t escape = in[used++];
    while (done < total && used < available) {
        const uint8_t byte = in[used++];
        if (byte != escape) {
            out[done++] = byte;
            continue;
        }
        if (available - used < 2) {
            used = available;  // a run token cut off by the end of the data
            break;
        }
        const uint8_t value = in[used];
        const int32_t count = std::min<int32_t>(in[used + 1], total - done);
        used += 2;
        std::memset(out + done, value, size_t(count));
        done += count;
    }
    *produced = done;
    return used;
}
}  // namespace

bool IndexedImage::decode(DataFile& file) {
    const int32_t start = file.position;
    if (!file.matchString(FrameMagic)) return false;
    const int32_t width = file.readU16BE();
    const int32_t height = file.readU16BE();
    const int64_t total = int64_t(width) * height;
    // Sizes are 16-bit, so a few bytes could ask for gigabytes: refuse a frame larger
    // than its remaining bytes could possibly describe.
    if (total > MaxPixelsPerByte * file.remaining() + 1 || !grid.resize(width, height)) {
        file.position = start;
        return false;
    }
    int32_t produced = 0;
    const int32_t used =
        decodeRuns(file.cursor(), file.remaining(), grid.elements, grid.elementCount, &produced);
    // A frame whose data ends early is transparent where the data does not reach.
    if (produced < grid.elementCount)
        std::memset(grid.elements + produced, TransparentIndex, size_t(grid.elementCount - produced));
    file.skip(used);
    extentWidth = width;
    extentHeight = height;
    hotX = refX = width / 2;
    hotY = refY = height / 2;
    hasTransparency = std::find(grid.elements, grid.elements + grid.elementCount, TransparentIndex) !=
                      grid.elements + grid.elementCount;
    boundLeft = 0;
    boundTop = 0;
    boundRight = width - 1;
    boundBottom = height - 1;
    return true;
}
