#pragma once
#include <cstdint>

// A table of 256 colours 0xAARRGGBB, loaded from a RIFF palette file (".pal"). Every
// scene holds one; applying it copies it into the frame image's palette.
class Palette {
public:
    static constexpr int32_t EntryCount = 256;
    static constexpr int32_t DefaultRampCount = 236;

    // Entries 0 to 235: the ramp from white towards black; 236 to 255 opaque black.
    Palette();
    virtual ~Palette() = default;

    // Writes a ramp into entries start to start + n - 1, n = |count| limited to 256;
    // the caller keeps start + n within 256.
    void setRamp(int32_t start, int32_t count, int32_t red0, int32_t green0, int32_t blue0, int32_t red1,
                 int32_t green1, int32_t blue1);
    // Reads entries 0 to 255 from offset 24 of the named file; leaves the entries as
    // they were when the file cannot be opened.
    void load(const char* name);
    // setPalette of the process-wide frame image (nothing when none is registered).
    void applyToFrame() const;

    uint32_t entries[EntryCount] = {};
};
