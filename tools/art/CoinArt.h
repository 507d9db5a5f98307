#pragma once
#include "Picture.h"
#include "SvgDocument.h"

#include <cairo.h>
#include <vector>

// The spinning coin: a gold disc with an embossed face on each side (the yes face and
// the no face, drawn as SVG) and a reeded edge, turned about its vertical axis.
class CoinArt {
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 110;
    static constexpr int kFrames = 25;
    static constexpr int kYesFrame = 12;
    static constexpr int kNoFrame = 24;

    CoinArt(const SvgDocument& yesFace, const SvgDocument& noFace) : yesFace_(yesFace), noFace_(noFace) {}

    // Turning angle of a frame in degrees: the no face is head-on at 0 (frame 24) and
    // the yes face at 180 (frame 12); frames 0..12 and 12..24 each cover half a turn,
    // so the loop 24 -> 0 is one step like any other.
    static double angleOfFrame(int frame);
    // Draws the coin turned by `degrees`, centred at (cx, cy), at `scale` of its size.
    void draw(cairo_t* cr, double degrees, double cx, double cy, double scale) const;
    std::vector<Picture> frames() const;

    static constexpr double kRadius = 50;
    static constexpr double kCentreX = kWidth / 2.0;
    static constexpr double kCentreY = kHeight / 2.0;

private:
    const SvgDocument& yesFace_;
    const SvgDocument& noFace_;
};
