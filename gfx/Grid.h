#pragma once
#include <cstdint>
#include <cstring>
#include <new>

// A plain width x height array of one element type, row-major, top row first, no gap
// between rows. Holds the pixels of an Image, the pixels of an IndexedImage and the
// collision masks. Every grid in this program allocates and owns its block.
template <typename Element>
struct Grid {
    Element* elements = nullptr;
    int32_t elementCount = 0;
    int32_t byteCount = 0;
    bool ownsElements = false;
    int32_t width = 0;
    int32_t height = 0;

    Grid() = default;
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    ~Grid() { release(); }

    // Replaces the block with a zero-filled one of width x height elements. Negative
    // sizes count as 0. False (and an empty grid) when the block cannot be allocated.
    bool resize(int32_t newWidth, int32_t newHeight) {
        release();
        if (newWidth <= 0 || newHeight <= 0) return true;
        const int64_t count = int64_t(newWidth) * newHeight;
        if (count * int64_t(sizeof(Element)) > INT32_MAX) return false;
        elements = new (std::nothrow) Element[size_t(count)];
        if (!elements) return false;
        std::memset(elements, 0, size_t(count) * sizeof(Element));
        ownsElements = true;
        width = newWidth;
        height = newHeight;
        elementCount = int32_t(count);
        byteCount = int32_t(count * int64_t(sizeof(Element)));
        return true;
    }

    // Frees the block when owned and leaves an empty grid.
    void release() {
        if (ownsElements) delete[] elements;
        elements = nullptr;
        elementCount = 0;
        byteCount = 0;
        ownsElements = false;
        width = 0;
        height = 0;
    }

    Element* row(int32_t y) { return elements + int64_t(y) * width; }
    const Element* row(int32_t y) const { return elements + int64_t(y) * width; }
};
