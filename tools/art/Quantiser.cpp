/*
 * Maps a picture to palette indices pixel by pixel: overWhite composites a pixel or reports it
 * transparent, and nearest searches the usable entries for the composited colour. Results are
 * cached by packed colour, which stays valid because the palette and the flags do not change after
 * construction.
 */
#include "Quantiser.h"

#include "ColourDistance.h"

#include <limits>

Quantiser::Quantiser(const std::vector<Rgb>& palette, const std::vector<bool>& usable)
    : palette_(palette), usable_(usable) {}

bool Quantiser::overWhite(uint32_t premultiplied, Rgb* colour) {
    const uint32_t a = premultiplied >> 24;
    if (a < kTransparentBelow) {
        return false;
    }
    // A premultiplied channel already holds its share of the colour, so white adds just the
    // uncovered rest: alpha 128 with red 64 gives 64 + 127 = 191.
    const uint32_t white = 255 - a;
    colour->r = static_cast<uint8_t>(((premultiplied >> 16) & 0xFFU) + white);
    colour->g = static_cast<uint8_t>(((premultiplied >> 8) & 0xFFU) + white);
    colour->b = static_cast<uint8_t>((premultiplied & 0xFFU) + white);
    return true;
}

uint8_t Quantiser::nearest(Rgb colour) {
    const uint32_t key = colour.packed();
    if (auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    size_t best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < palette_.size(); ++i) {
        if (!usable_[i]) {
            continue;
        }
        const int64_t d = colourDistance(colour, palette_[i]);
        // The strict comparison keeps the lowest index on a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    cache_.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}

IndexedFrame Quantiser::quantise(const Picture& picture) {
    IndexedFrame f{picture.width(), picture.height(), {}};
    f.pixels.reserve(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            Rgb c;
            f.pixels.push_back(overWhite(picture.pixel(x, y), &c) ? nearest(c) : kTransparentIndex);
        }
    }
    return f;
}
