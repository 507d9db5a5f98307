#pragma once
#include <cstdint>
#include "engine/Box.h"

class Image;
class ImageObject;

// The tests behind the scene's collision pass. Boxes are in frame coordinates,
// inclusive; the pixel test compares the images' pre-shifted one-bit masks a byte
// (eight pixels) at a time.
class Collision {
public:
    // Boxes that share one row or column of pixels overlap.
    static bool boxesOverlap(const Box& a, const Box& b);
    // Refreshes both objects' bounds, then: hit boxes apart -> false; either object not
    // pixel-exact, or either image without masks (after building those left for their
    // first use) -> true; else the mask test over the intersection of the two image
    // rectangles.
    static bool pairCollides(ImageObject& a, ImageObject& b);
    // The mask test alone: `a` drawn with its top-left corner at aRect's, `b` at bRect's.
    // Images without the masks it needs count as colliding.
    static bool masksOverlap(Image& a, const Box& aRect, Image& b, const Box& bRect);
};
