#pragma once
#include "IndexedFrame.h"
#include "Picture.h"
#include "Rgb.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Turns pictures into palette frames for the white screens: a pixel that is almost
// fully transparent becomes the transparent index, every other pixel is composited over
// white and takes the nearest of the usable palette entries.
class Quantiser {
public:
    // usable[i] tells whether entry i may be chosen.
    Quantiser(const std::vector<Rgb>& palette, const std::vector<bool>& usable);

    IndexedFrame quantise(const Picture& picture);
    uint8_t nearest(Rgb colour);

    // Alpha below this (of 255) counts as transparent: over white it is invisible.
    static constexpr uint32_t kTransparentBelow = 20;
    // The colour a premultiplied pixel shows over white, or false when it is transparent.
    static bool overWhite(uint32_t premultiplied, Rgb* colour);

private:
    std::vector<Rgb> palette_;
    std::vector<bool> usable_;
    std::unordered_map<uint32_t, uint8_t> cache_;
};
