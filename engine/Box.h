#pragma once
#include <cstdint>

// An axis-aligned rectangle of pixels, all four edges inclusive. A box whose right is
// below its left (or bottom below top) is empty.
struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    bool empty() const { return right < left || bottom < top; }
};
