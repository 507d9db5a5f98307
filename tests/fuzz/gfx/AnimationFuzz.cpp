// The input is an animation file, optionally followed by the marker "--mask--" and its
// mask file, so a real file of any size (the built ones are the seeds) is an input as
// it stands. Both go into a stored archive built around them, the animation is loaded
// through the frame palette, and frames are drawn into the frame image at places that
// take each blit path.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "gfx/Animation.h"
#include "gfx/Archive.h"
#include "gfx/FrameImage.h"
#include "gfx/Image.h"
#include "gfx/Palette.h"

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void addEntry(std::vector<uint8_t>& zip, const char* name, const uint8_t* bytes, size_t count) {
    const size_t nameLength = std::strlen(name);
    put16(zip, 0x4B50);
    put16(zip, 0x0403);
    put16(zip, 10);
    put16(zip, 0);
    put16(zip, 0);  // stored
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0);  // CRC
    for (int i = 0; i < 2; ++i) {
        put16(zip, uint32_t(count));
        put16(zip, uint32_t(count >> 16));
    }
    put16(zip, uint32_t(nameLength));
    put16(zip, 0);
    zip.insert(zip.end(), name, name + nameLength);
    zip.insert(zip.end(), bytes, bytes + count);
}

FrameImage& frame() {
    static FrameImage image;
    static bool ready = false;
    if (!ready) {
        image.resize(64, 48);
        Palette palette;
        palette.entries[3] = 0x80FF0000;  // one blending entry, so that frames blend
        palette.entries[4] = 0x00123456;
        image.setPalette(palette);
        setFrameImage(&image);
        ready = true;
    }
    return image;
}

// The frame count the loader will read: the first two bytes, big-endian, a missing byte
// counting as 0.
uint32_t declaredFrames(const uint8_t* file, size_t size) {
    return uint32_t(size > 0 ? file[0] : 0) << 8 | (size > 1 ? file[1] : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    FrameImage& target = frame();
    static const char Marker[] = "--mask--";
    const size_t markerLength = sizeof Marker - 1;
    const auto* found = static_cast<const uint8_t*>(memmem(data, size, Marker, markerLength));
    const size_t fileSize = found ? size_t(found - data) : size;
    const uint8_t* mask = found ? found + markerLength : nullptr;
    const size_t maskSize = found ? size - fileSize - markerLength : 0;
    // Every declared frame is made, decoded or not, with its masks and run table: the
    // count is kept to what an input can vary in a few milliseconds. The real files
    // declare at most 25.
    constexpr uint32_t MaxDeclaredFrames = 64;
    if (declaredFrames(data, fileSize) > MaxDeclaredFrames) return 0;
    std::vector<uint8_t> zip;
    addEntry(zip, "fuzz.ani", data, fileSize);
    if (mask) addEntry(zip, "fuzz_a.ani", mask, maskSize);
    archive().mountBytes(zip.data(), int32_t(zip.size()));
    Animation animation;
    animation.load("fuzz.ani");
    archive().unmount();
    const int32_t places[][2] = {{0, 0}, {-3, 5}, {50, 40}, {10, -7}, {5, 30}};
    for (int32_t i = 0; i < animation.count() && i < 64; ++i)
        for (const auto& place : places) animation.drawFrame(place[0], place[1], i);
    // The derived forms of every frame describe the whole frame.
    for (int32_t i = 0; i < animation.count() && i < 64; ++i) {
        Image* image = animation.frameAt(i);
        image->readyMasks();
        for (const Grid<uint8_t>* mask : image->masks)
            if (mask && (mask->width != (image->width() + 7) / 8 || mask->height != image->height()))
                __builtin_trap();
        int64_t covered = 0;
        for (int32_t r = 0; r < image->runCount; ++r) covered += image->runTable[r].length;
        if (image->runTable && covered != int64_t(image->width()) * image->height()) __builtin_trap();
    }
    (void)target;
    return 0;
}
