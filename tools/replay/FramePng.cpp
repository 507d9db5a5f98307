/*
 * Converts between a FramePixels buffer and a PNG file through a cairo image surface. Both
 * directions copy row by row, because cairo's stride is in bytes and may be larger than four times
 * the width, and both force the top byte to 0xFF. A frame that is written and read back thus
 * compares equal in its RGB bits.
 */
#include "tools/replay/FramePng.h"

#include <cairo.h>

bool writeFramePng(const FramePixels& frame, const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, frame.width, frame.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even on failure, so this path has to release it too.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < frame.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int32_t x = 0; x < frame.width; ++x) {
            row[x] = frame.pixels[static_cast<size_t>(y * frame.width + x)] | 0xFF000000u;
        }
    }
    // Cairo must be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

FramePixels readFramePng(const std::string& path) {
    FramePixels frame;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // On a failed load the block is skipped and the frame keeps its zero size and empty pixel
    // vector, which is how callers see the failure.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        frame.width = cairo_image_surface_get_width(surface);
        frame.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
        for (int32_t y = 0; y < frame.height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int32_t x = 0; x < frame.width; ++x) {
                frame.pixels[static_cast<size_t>(y * frame.width + x)] = row[x] | 0xFF000000u;
            }
        }
    }
    cairo_surface_destroy(surface);
    return frame;
}
