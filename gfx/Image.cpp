#include "gfx/Image.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include "gfx/BlitKernels.h"
#include "gfx/FrameImage.h"
#include "platform/DebugAssert.h"

namespace {
constexpr int32_t DefaultSize = 16;
// A pixel is solid for collisions when its alpha is above this.
constexpr uint32_t SolidAlpha = 64;

inline uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// Alpha 255 -> RunOpaque, 0 -> RunClear, the rest -> RunBlend: a look-up, without
// branches, as the run table classifies every pixel.
constexpr auto AlphaClasses = [] {
    struct Table {
        uint8_t of[256];
    } table{};
    for (int a = 0; a < 256; ++a) table.of[a] = uint8_t(a == 255 ? RunOpaque : a == 0 ? RunClear : RunBlend);
    return table;
}();

inline PixelClass classOf(uint32_t pixel) { return PixelClass(AlphaClasses.of[alphaOf(pixel)]); }
}  // namespace

Image::Image() { resize(DefaultSize, DefaultSize); }

Image::Image(int32_t width, int32_t height) { resize(width, height); }

// The masks and the run table are held by plain pointers and must be freed here; the grid frees
// its own block.
Image::~Image() { discardDerived(); }

void Image::resize(int32_t width, int32_t height) {
    // Raised first, and also when the allocation fails, because the old pixels are gone in either
    // case.
    touch();
    discardDerived();
    // The extent is the size given, also when it holds no pixels (0 x 5); an allocation
    // failure leaves an empty 0 x 0 image. Either way nothing is drawn.
    const bool allocated = grid.resize(width, height);
    extentWidth = allocated ? std::max(width, 0) : 0;
    extentHeight = allocated ? std::max(height, 0) : 0;
    // Halves round down: a width of 5 puts the hot spot at column 2.
    hotX = refX = extentWidth / 2;
    hotY = refY = extentHeight / 2;
    hasTransparency = false;
    resetBounds();
}

void Image::discardDerived() {
    discardMasks();
    discardRunTable();
}

void Image::discardMasks() {
    // Cleared here so that a build, which begins by discarding, also settles the request for a
    // later one.
    masksOnFirstUse = false;
    for (Grid<uint8_t>*& mask : masks) {
        delete mask;
        mask = nullptr;
    }
}

void Image::discardRunTable() {
    delete[] runTable;
    runTable = nullptr;
    runCount = 0;
    delete[] runChunks;
    runChunks = nullptr;
}

void Image::fill(uint32_t colour) {
    touch();
    std::fill_n(grid.elements, grid.elementCount, colour);
}

void Image::drawHLine(int32_t x0, int32_t y, int32_t x1, uint32_t colour) {
    // The width test also protects the clamps below: std::clamp needs a low end that is not above
    // the high end, and a width of 0 would give 0 and -1.
    if (y < 0 || y >= grid.height || grid.width == 0) return;
    touch();
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::clamp(x0, 0, grid.width - 1);
    x1 = std::clamp(x1, 0, grid.width - 1);
    // Both ends belong to the line, hence the + 1: x0 = 2 and x1 = 4 paint three pixels.
    std::fill(pixelAt(x0, y), pixelAt(x1, y) + 1, colour);
}

void Image::drawVLine(int32_t x, int32_t y0, int32_t y1, uint32_t colour) {
    if (x < 0 || x >= grid.width || grid.height == 0) return;
    touch();
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::clamp(y0, 0, grid.height - 1);
    y1 = std::clamp(y1, 0, grid.height - 1);
    for (uint32_t* pixel = pixelAt(x, y0); y0 <= y1; ++y0, pixel += grid.width) *pixel = colour;
}

// The sides leave out the corner rows, which the horizontal lines paint. A 4 x 3 box at (0, 0)
// gets row 1 of columns 0 and 3, then rows 2 and 0 in full.
void Image::drawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    drawVLine(x + w - 1, y + 1, y + h - 2, colour);
    drawHLine(x, y + h - 1, x + w - 1, colour);
    drawVLine(x, y + 1, y + h - 2, colour);
    drawHLine(x, y, x + w - 1, colour);
}

void Image::setDrawClip(const PixelRect& area) {
    drawClip = area;
    drawClipActive = true;
}

void Image::setDrawHoles(const ColumnSpan* holes, int32_t rowCount, int32_t x, int32_t y) {
    // Without rows there is nothing to leave out, and the null pointer makes blit skip the hole
    // test. Holes also count only while a draw clip is set.
    drawHoles = rowCount > 0 ? holes : nullptr;
    drawHoleRows = rowCount;
    drawHolesX = x;
    drawHolesY = y;
}

bool Image::blit(const Image& source, int32_t x, int32_t y) {
    const int64_t sw = source.grid.width, sh = source.grid.height;
    // The destination window: the whole image, or the part of it inside the draw clip.
    int64_t left = 0, top = 0, right = grid.width, bottom = grid.height;
    if (drawClipActive) {
        left = std::max<int64_t>(left, drawClip.left);
        top = std::max<int64_t>(top, drawClip.top);
        right = std::min<int64_t>(right, drawClip.right);
        bottom = std::min<int64_t>(bottom, drawClip.bottom);
    }
    if (y + sh <= top || x + sw <= left || y >= bottom || x >= right) return false;
    const bool clippedLeft = x<left, clippedRight = x + sw> right, clippedTop = y < top;
    clip.firstColumn = int32_t(clippedLeft ? left - x : 0);
    clip.endColumn = int32_t(clippedRight ? right - x : sw);
    clip.firstRow = int32_t(clippedTop ? top - y : 0);
    clip.endRow = int32_t(y + sh > bottom ? bottom - y : sh);
    const int32_t columns = clip.endColumn - clip.firstColumn;
    const int32_t rows = clip.endRow - clip.firstRow;
    if (columns <= 0 || rows <= 0) return false;
    // The clip keeps every written pixel inside this image and its draw clip.
    PELLVIK_ASSERT(x + clip.firstColumn >= left && x + clip.endColumn <= right);
    PELLVIK_ASSERT(y + clip.firstRow >= top && y + clip.endRow <= bottom);
    PELLVIK_ASSERT(left >= 0 && top >= 0 && right <= grid.width && bottom <= grid.height);
    touch();
    clip.sourceOffset = clip.firstRow * source.grid.width + clip.firstColumn;
    clip.destOffset = (y + clip.firstRow) * grid.width + x + clip.firstColumn;
    uint32_t* dst = grid.elements + clip.destOffset;
    const uint32_t* src = source.grid.elements + clip.sourceOffset;
    if (drawHoles && drawClipActive &&
        blitAroundHoles(source, dst, src, y + clip.firstRow, x + clip.firstColumn, columns, rows))
        return true;
    // Plain copy for images without transparency; the run path when the whole width
    // is visible from the top row on, or when what is cut off is clear (the runs skip
    // clear pixels, so they draw exactly the visible part); the per-pixel path otherwise.
    if (source.hasTransparency && source.runTable && (clippedLeft || clippedRight || clippedTop) &&
        cutsOnlyClearPixels(source, x, y, left, top, right, bottom)) {
        const int32_t paintedRows = source.paintedBounds().bottom;
        // The runs walk whole rows from the top: all of them must lie in this image.
        PELLVIK_ASSERT(x >= 0 && y >= 0 && x + sw <= grid.width && y + paintedRows <= grid.height);
        blitkernels::runRect(grid.elements + int64_t(y) * grid.width + x, grid.width, source.grid.elements,
                             source.grid.width, source.runTable, source.runChunks, paintedRows);
    } else if (!source.hasTransparency)
        blitkernels::copyRect(dst, grid.width, src, source.grid.width, columns, rows);
    else if (!source.runTable || clippedLeft || clippedRight || clippedTop)
        blitkernels::overRect(dst, grid.width, src, source.grid.width, columns, rows);
    else
        blitkernels::runRect(dst, grid.width, src, source.grid.width, source.runTable, source.runChunks,
                             rows);
    return true;
}

// The rows that meet the holes drawn row by row around them, the others whole; the
// per-pixel path draws as the runs would. False when no row meets a hole.
bool Image::blitAroundHoles(const Image& source, uint32_t* dst, const uint32_t* src, int64_t top,
                            int64_t left, int32_t columns, int32_t rows) {
    const int64_t first = std::max<int64_t>(top, drawHolesY);
    const int64_t end = std::min<int64_t>(top + rows, int64_t(drawHolesY) + drawHoleRows);
    if (first >= end) return false;
    const int32_t above = int32_t(first - top), middle = int32_t(end - first);
    const int32_t below = rows - above - middle;
    const int32_t dstStride = grid.width, srcStride = source.grid.width;
    const auto whole = source.hasTransparency ? blitkernels::overRect : blitkernels::copyRect;
    const auto around = source.hasTransparency ? blitkernels::overRectAround : blitkernels::copyRectAround;
    const int32_t shift = int32_t(std::clamp<int64_t>(left - drawHolesX, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    if (above > 0) whole(dst, dstStride, src, srcStride, columns, above);
    dst += int64_t(above) * dstStride;
    src += int64_t(above) * srcStride;
    around(dst, dstStride, src, srcStride, columns, middle, drawHoles + (first - drawHolesY), shift);
    dst += int64_t(middle) * dstStride;
    src += int64_t(middle) * srcStride;
    if (below > 0) whole(dst, dstStride, src, srcStride, columns, below);
    return true;
}

bool Image::cutsOnlyClearPixels(const Image& source, int64_t x, int64_t y, int64_t left, int64_t top,
                                int64_t right, int64_t bottom) const {
    // The rows the runs walk must lie in this image, even where they draw nothing.
    const PixelRect painted = source.paintedBounds();
    // The width is tested in full because runs cover whole rows, clear ends included; downwards
    // only the rows to the last painted one count.
    if (x < 0 || y < 0 || x + source.grid.width > grid.width || y + painted.bottom > grid.height)
        return false;
    // With left = 12 and a picture at x = 10 whose painted.left is 3, painting starts at column
    // 13, so the two columns cut off are clear.
    return x + painted.left >= left && x + painted.right <= right && y + painted.top >= top &&
           y + painted.bottom <= bottom;
}

void Image::drawToFrame(int32_t x, int32_t y) const {
    if (FrameImage* frame = frameImage()) frame->blit(*this, x, y);
}

PixelRect Image::paintedBounds() const {
    // The flag is compared as well as the revision because it alone decides between the whole
    // image and a search of the pixels.
    if (paintedKnown && paintedRevision == revisionCount && paintedTransparency == hasTransparency)
        return painted;
    if (!hasTransparency) {
        painted = PixelRect{0, 0, grid.width, grid.height};
    } else {
        // Starts inside out, so that the first painted pixel sets every edge. A single one at (3,
        // 2) gives left 3, top 2, right 4, bottom 3; right and bottom are exclusive.
        painted = PixelRect{grid.width, grid.height, 0, 0};
        for (int32_t y = 0; y < grid.height; ++y) {
            const uint32_t* row = pixelAt(0, y);
            for (int32_t x = 0; x < grid.width; ++x) {
                if (alphaOf(row[x]) == 0) continue;
                painted.left = std::min(painted.left, x);
                painted.right = std::max(painted.right, x + 1);
                painted.top = std::min(painted.top, y);
                painted.bottom = y + 1;
            }
        }
        // With no painted pixel the inside-out start values would remain; they are replaced by a
        // plain empty rectangle.
        if (painted.empty()) painted = PixelRect{};
    }
    paintedRevision = revisionCount;
    paintedTransparency = hasTransparency;
    paintedKnown = true;
    return painted;
}

const ColumnSpan* Image::coveredRows() const {
    // The chunk pointer is part of the comparison because discardDerived frees the run table
    // without raising the revision.
    if (coveredKnown && coveredRevision == revisionCount && coveredTransparency == hasTransparency &&
        coveredChunks == runChunks)
        return covered.data();
    // The returned pointer leads into this vector, so a caller must fetch it again after the
    // picture has changed.
    covered.assign(size_t(grid.height), ColumnSpan{});
    const int32_t chunksPerRow = (grid.width + 7) / 8;
    for (int32_t y = 0; y < grid.height; ++y) {
        if (!hasTransparency) {
            covered[size_t(y)] = ColumnSpan{0, grid.width};
            continue;
        }
        const uint32_t* row = pixelAt(0, y);
        const uint16_t* chunks = runChunks ? runChunks + int64_t(y) * chunksPerRow : nullptr;
        ColumnSpan& best = covered[size_t(y)];
        for (int32_t x = 0; x < grid.width;) {
            const auto opaque = [&](int32_t at) {
                // The pixel's bit sits in the entry for its group of eight: column 13 is bit 5 of
                // entry 1. A pixel the runs do not count as opaque must not be promised as
                // covered.
                return alphaOf(row[at]) == 255 && (!chunks || (chunks[at >> 3] >> (at & 7) & 1u));
            };
            if (!opaque(x)) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < grid.width && opaque(x)) ++x;
            // Only a longer stretch replaces the best, so the leftmost wins a tie. Opaque columns
            // 2 to 4 and 8 to 9 give the span 2 to 5, end exclusive.
            if (x - start > best.right - best.left) best = ColumnSpan{start, x};
        }
    }
    coveredRevision = revisionCount;
    coveredTransparency = hasTransparency;
    coveredChunks = runChunks;
    coveredKnown = true;
    return covered.data();
}

void Image::updateTransparency() {
    touch();
    // Even alpha 254 sets the flag, since a plain copy would ignore it. An image without pixels
    // gets false.
    hasTransparency = std::any_of(grid.elements, grid.elements + grid.elementCount,
                                  [](uint32_t pixel) { return alphaOf(pixel) != 255; });
}

PixelClass Image::classifyPixel(int32_t x, int32_t y) const { return classOf(*pixelAt(x, y)); }

void Image::buildMasks() {
    discardMasks();
    const int32_t width = grid.width;
    const int32_t bytesPerRow = (width + 7) / 8;
    // Row packed eight pixels to a byte, leftmost in bit 0, plus one empty byte so that
    // every byte j can read the window of groups j and j + 1.
    uint8_t* packed = new (std::nothrow) uint8_t[size_t(bytesPerRow) + 1];
    if (!packed) return;
    for (Grid<uint8_t>*& mask : masks) {
        mask = new (std::nothrow) Grid<uint8_t>;
        // A mask that cannot be allocated stays null and is passed over in the loop below; the
        // others are still built.
        if (mask && !mask->resize(bytesPerRow, grid.height)) {
            delete mask;
            mask = nullptr;
        }
    }
    for (int32_t y = 0; y < grid.height; ++y) {
        std::memset(packed, 0, size_t(bytesPerRow) + 1);
        const uint32_t* row = pixelAt(0, y);
        for (int32_t x = 0; x < width; ++x)
            if (alphaOf(row[x]) > SolidAlpha) packed[x >> 3] = uint8_t(packed[x >> 3] | 1u << (x & 7));
        for (int32_t shift = 0; shift < MaskCount; ++shift) {
            if (!masks[shift]) continue;
            uint8_t* out = masks[shift]->row(y);
            for (int32_t j = 0; j < bytesPerRow; ++j) {
                // In the mask for a given shift, bit b of byte j stands for column 8 * j + shift +
                // b. With only column 8 solid, packed[1] is 1 and the window for j = 0 is 256;
                // shift 3 makes that 32, which is bit 5, and 3 + 5 = 8.
                const uint32_t window = uint32_t(packed[j]) | uint32_t(packed[j + 1]) << 8;
                out[j] = uint8_t(window >> shift);
            }
        }
    }
    delete[] packed;
}

void Image::buildMasksOnFirstUse() {
    discardMasks();
    masksOnFirstUse = true;
}

bool Image::readyMasks() {
    // The build clears the request before it allocates, so it is tried once and not again at every
    // collision test when memory is short.
    if (masksOnFirstUse) buildMasks();
    return masks[0] != nullptr;
}

void Image::buildRunTable() {
    touch();
    discardRunTable();
    if (grid.elementCount == 0) return;
    // The runs are counted first, so that the table is allocated once, at its size
    // (a block for the worst case, a run per pixel, is eight times the picture's size).
    const int32_t width = grid.width;
    int32_t count = 0;
    for (int32_t y = 0; y < grid.height; ++y) {
        const uint32_t* row = pixelAt(0, y);
        uint32_t previous = classOf(row[0]);
        if (previous != RunOpaque) hasTransparency = true;
        int32_t changes = 1;
        for (int32_t x = 1; x < width; ++x) {
            const uint32_t kind = classOf(row[x]);
            changes += kind != previous;
            previous = kind;
        }
        count += changes;
    }
    runTable = new (std::nothrow) PixelRun[size_t(count)];
    runChunks = new (std::nothrow) uint16_t[size_t((width + 7) / 8) * size_t(grid.height)];
    if (!runTable || !runChunks) {
        // Without both forms there is no run table; the image is then drawn pixel by pixel.
        discardRunTable();
        return;
    }
    PixelRun* run = runTable;
    for (int32_t y = 0; y < grid.height; ++y) {
        const uint32_t* row = pixelAt(0, y);
        PixelClass kind = classOf(row[0]);
        int32_t start = 0;
        for (int32_t x = 1; x < width; ++x) {
            const PixelClass next = classOf(row[x]);
            if (next == kind) continue;
            *run++ = PixelRun{kind, uint32_t(x - start)};
            kind = next;
            start = x;
        }
        *run++ = PixelRun{kind, uint32_t(width - start)};
    }
    // One run at least per row, and the rows' runs fill exactly the table counted above.
    PELLVIK_ASSERT(run - runTable == count && count >= grid.height);
    runCount = count;
    blitkernels::markChunks(runTable, width, grid.height, runChunks);
}

// These bounds are inclusive, unlike a PixelRect: an extent of 16 gives 0 to 15, and an extent of
// 0 gives a right or bottom of -1. They follow the extent, so resize sets that first.
void Image::resetBounds() {
    boundLeft = 0;
    boundTop = 0;
    boundRight = extentWidth - 1;
    boundBottom = extentHeight - 1;
}
