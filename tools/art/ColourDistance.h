#pragma once
#include "Rgb.h"

#include <cstdint>

// Squared colour difference weighted roughly by how much each channel matters to the
// eye, with the red weight following the mean red of the pair ("redmean").
inline int64_t colourDistance(Rgb a, Rgb b) {
    const int64_t meanRed = (int64_t{a.r} + b.r) / 2;
    const int64_t dr = int64_t{a.r} - b.r;
    const int64_t dg = int64_t{a.g} - b.g;
    const int64_t db = int64_t{a.b} - b.b;
    return (((512 + meanRed) * dr * dr) >> 8) + 4 * dg * dg + (((767 - meanRed) * db * db) >> 8);
}
