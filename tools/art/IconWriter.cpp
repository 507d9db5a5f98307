/*
 * Encodes pictures as PNG or as Windows icon images and packs several into one .ico. Images are
 * encoded before the directory is written, because each directory entry holds the size and offset
 * of its data. Pixels come in premultiplied by alpha, and the DIB path divides that out again.
 * Icon pictures are taken as square, since the width serves for both dimensions.
 */
#include "IconWriter.h"

#include "ByteWriter.h"

namespace {
// Cairo hands over the PNG in pieces, so each call appends.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

uint8_t unpremultiply(uint32_t channel, uint32_t alpha) {
    // Adding half of alpha rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. Zero alpha is handled apart because it would divide by zero.
    return alpha == 0 ? 0 : static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

std::vector<uint8_t> dib(const Picture& p) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    const int n = p.width();
    w.u32le(40);
    w.u32le(static_cast<uint32_t>(n));
    w.u32le(static_cast<uint32_t>(2 * n));  // colour rows and mask rows
    w.u16le(1);
    w.u16le(32);
    w.u32le(0);  // BI_RGB
    w.u32le(0);
    w.u32le(0);
    w.u32le(0);
    w.u32le(0);
    w.u32le(0);
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; ++x) {
            const uint32_t v = p.pixel(x, y);
            const uint32_t a = v >> 24;
            w.u8(unpremultiply(v & 0xFFU, a));
            w.u8(unpremultiply((v >> 8) & 0xFFU, a));
            w.u8(unpremultiply((v >> 16) & 0xFFU, a));
            w.u8(a);
        }
    }
    // Mask rows are padded to a multiple of 4 bytes: 48 pixels need 6 bytes and take 8.
    const int maskStride = ((n + 31) / 32) * 4;
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(maskStride), 0);
        for (int x = 0; x < n; ++x) {
            if ((p.pixel(x, y) >> 24) == 0) {
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80U >> (x % 8));
            }
        }
        w.bytes(row);
    }
    return out;
}
}  // namespace

std::vector<uint8_t> IconWriter::png(const Picture& picture) {
    std::vector<uint8_t> out;
    cairo_surface_write_to_png_stream(picture.surface(), appendBytes, &out);
    return out;
}

std::vector<uint8_t> IconWriter::ico(const std::vector<const Picture*>& sizes) {
    std::vector<std::vector<uint8_t>> images;
    for (const Picture* p : sizes) {
        images.push_back(p->width() >= 256 ? png(*p) : dib(*p));
    }
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u16le(0);
    w.u16le(1);  // icon
    w.u16le(static_cast<uint32_t>(sizes.size()));
    // Image data starts after the 6-byte header and 16 bytes per entry, at 118 for seven sizes.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int n = sizes[i]->width();
        // A single byte cannot hold 256, which the format writes as 0.
        w.u8(n >= 256 ? 0 : static_cast<uint32_t>(n));
        w.u8(n >= 256 ? 0 : static_cast<uint32_t>(n));
        w.u8(0);
        w.u8(0);
        w.u16le(1);
        w.u16le(32);
        w.u32le(static_cast<uint32_t>(images[i].size()));
        w.u32le(offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& img : images) {
        w.bytes(img);
    }
    return out;
}
