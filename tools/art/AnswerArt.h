#pragma once
#include "CoinArt.h"
#include "Picture.h"

#include <cairo.h>
#include <vector>

// The answer animations: the coin, stopped on its face, flips over once more and comes
// back as a round badge with a big check (yes) or cross (no). Frame 0 is the coin's
// stop frame; frame 12 is the settled badge.
class AnswerArt {
public:
    static constexpr int kFrames = 13;

    explicit AnswerArt(const CoinArt& coin) : coin_(coin) {}
    std::vector<Picture> frames(bool yes) const;

private:
    void drawBadge(cairo_t* cr, bool yes, double squeeze, double scale, double mark, double dx) const;
    const CoinArt& coin_;
};
