/*
 * Keeps one cairo ARGB32 image surface and gives access to it by drawing context or by single
 * pixel. Moving hands the surface pointer over and leaves null behind, so one object destroys it.
 * Pixel access works straight on cairo's memory, with a flush before it and, after a write, a
 * dirty mark.
 */
#include "Picture.h"

#include <utility>

Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Picture::~Picture() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Without this test a self-move would destroy the surface and then keep the dangling pointer.
    if (this != &other) {
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
        }
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

cairo_t* Picture::draw() const { return cairo_create(surface_); }

uint32_t Picture::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    // The stride is in bytes, so the row is found in bytes; x then counts pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<long>(y) * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

void Picture::setPixel(int x, int y, uint32_t premultipliedArgb) {
    cairo_surface_flush(surface_);
    unsigned char* row = cairo_image_surface_get_data(surface_) +
                         static_cast<long>(y) * cairo_image_surface_get_stride(surface_);
    reinterpret_cast<uint32_t*>(row)[x] = premultipliedArgb;
    cairo_surface_mark_dirty(surface_);
}

bool Picture::writePng(const char* path) const {
    return cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}
