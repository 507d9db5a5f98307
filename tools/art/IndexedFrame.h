#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One frame of palette indices, row-major, top row first.
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The index that the game's loader turns into a transparent pixel.
constexpr uint8_t kTransparentIndex = 253;
