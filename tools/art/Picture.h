#pragma once
#include <cairo.h>
#include <cstdint>

// An RGBA picture that cairo draws into: premultiplied ARGB32, one uint32 per pixel
// (0xAARRGGBB in native order). Owns its surface.
class Picture {
public:
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }
    // A fresh drawing context on the picture; the caller destroys it.
    cairo_t* draw() const;
    // Premultiplied pixel at (x, y); the surface is flushed first.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t premultipliedArgb);
    bool writePng(const char* path) const;

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
};
