#pragma once
#include <algorithm>
#include <cstdint>

// A rectangle of pixels with its right and bottom edges exclusive; empty when either
// size is not positive. The unit of change between two rendered frames.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    int64_t area() const { return empty() ? 0 : int64_t(width()) * height(); }
    bool operator==(const PixelRect&) const = default;

    PixelRect intersection(const PixelRect& other) const {
        return PixelRect{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                         std::min(bottom, other.bottom)};
    }
    bool overlaps(const PixelRect& other) const { return !intersection(other).empty(); }
    // The smallest rectangle holding both; an empty side adds nothing.
    PixelRect unite(const PixelRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return PixelRect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                         std::max(bottom, other.bottom)};
    }
};

// Columns left to right (exclusive) of one row; empty when right <= left.
struct ColumnSpan {
    int32_t left = 0;
    int32_t right = 0;
};
