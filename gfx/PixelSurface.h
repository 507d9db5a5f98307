#pragma once
#include "gfx/Grid.h"

// The base of every picture: a grid of pixels and a virtual destructor, so that the
// owners of images (animations, display objects, the game) delete them through it.
template <typename Element>
class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;
    virtual ~PixelSurface() = default;

    Grid<Element> grid;
};
