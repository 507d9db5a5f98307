/*
 * Renders the short animation in which the coin turns away and a yes or no badge takes its place.
 * A table gives one row per frame, and the frame loop reads it to draw either the coin at an angle
 * or the badge with its width, size and mark. The badge is painted from back to front in
 * coordinates centred on itself, so the order of the drawing steps decides what covers what.
 */
#include "AnswerArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The mark's coordinates are written for this radius and scale with it.
constexpr double kBadgeRadius = 44;
constexpr double kBadgeEdge = 7;  // edge thickness in pixels, seen edge-on

// One row per frame. A row missing at the end of the table would be filled with zeros, and a
// coinTurn of 0 shows the coin's stop face again.
struct Step {
    double coinTurn;  // degrees beyond the stop face; < 0 means the badge shows
    double squeeze;   // badge width factor (the badge turns in like the coin's other side)
    double scale;     // badge size factor (overshoot and settle)
    double mark;      // how much of the check or cross is drawn, 0..1
    double dx;        // sideways shake of the no badge
};

// Frame by frame; the coin turns away, the badge turns in, overshoots and settles.
constexpr Step kSteps[AnswerArt::kFrames] = {
    {0, 0, 0, 0, 0},          {25, 0, 0, 0, 0},         {55, 0, 0, 0, 0},         {80, 0, 0, 0, 0},
    {-1, 0.30, 0.96, 0, 0},   {-1, 0.62, 1.02, 0.0, 0}, {-1, 0.90, 1.08, 0.0, 0}, {-1, 1.0, 1.11, 0.45, 0},
    {-1, 1.0, 1.06, 0.75, 0}, {-1, 1.0, 0.98, 1.0, 0},  {-1, 1.0, 1.01, 1.0, -1}, {-1, 1.0, 1.0, 1.0, 1},
    {-1, 1.0, 1.0, 1.0, 0},
};

void circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
}

// A four-pointed sparkle.
void sparkle(cairo_t* cr, double x, double y, double r) {
    // Both control points of each curve lie at the same spot near the centre, which pulls the
    // sides inward and leaves four sharp tips. This only adds to the path; the caller fills it.
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
    cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
    cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
    cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
    cairo_close_path(cr);
}

// Draws the first `amount` (0..1) of a polyline's length.
void partialPolyline(cairo_t* cr, const double* pts, int n, double amount) {
    double total = 0;
    for (int i = 1; i < n; ++i) {
        total += std::hypot(pts[2 * i] - pts[2 * i - 2], pts[2 * i + 1] - pts[2 * i - 1]);
    }
    // The length still to draw, used up leg by leg. The check's legs are about 17 and 35.4 long,
    // so at 0.45 some 23.6 is drawn: the whole first leg and about 19 percent of the second.
    double left = total * amount;
    cairo_move_to(cr, pts[0], pts[1]);
    for (int i = 1; i < n && left > 0; ++i) {
        const double x0 = pts[2 * i - 2], y0 = pts[2 * i - 1], x1 = pts[2 * i], y1 = pts[2 * i + 1];
        const double len = std::hypot(x1 - x0, y1 - y0);
        const double t = std::min(1.0, left / len);
        cairo_line_to(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t);
        left -= len;
    }
}
}  // namespace

void AnswerArt::drawBadge(cairo_t* cr, bool yes, double squeeze, double scale, double mark, double dx) const {
    const double cx = CoinArt::kCentreX + dx;
    const double cy = CoinArt::kCentreY;
    const double r = kBadgeRadius * scale;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squeezes everything drawn below in width only. The factor must be above 0, as cairo rejects
    // a scale of 0; the rows with a squeeze of 0 show the coin and never get here.
    cairo_scale(cr, squeeze, 1);

    // Base colours: fresh green for yes, warm red for no.
    const double base[3] = {yes ? 0.20 : 0.90, yes ? 0.74 : 0.22, yes ? 0.30 : 0.20};
    const double dark[3] = {yes ? 0.07 : 0.58, yes ? 0.46 : 0.08, yes ? 0.16 : 0.10};
    const double light[3] = {yes ? 0.55 : 1.00, yes ? 0.92 : 0.52, yes ? 0.45 : 0.42};

    // Soft contact shadow.
    cairo_save(cr);
    cairo_translate(cr, 0, r + 3 * scale);
    // Flattens the round gradient into a low ellipse under the badge.
    cairo_scale(cr, 1, 0.18);
    cairo_pattern_t* shadow = cairo_pattern_create_radial(0, 0, 0, 0, 0, r * 0.9);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    circle(cr, 0, 0, r * 0.9);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);
    cairo_restore(cr);

    // While the badge turns in, its edge shows beside it, as the coin's does.
    if (squeeze < 1) {
        // Divided by squeeze because the canvas is already narrowed by it. At 0.30 the edge is
        // about 22.3 units here, which comes out as about 6.7 pixels.
        const double edge = kBadgeEdge * std::sqrt(1 - squeeze * squeeze) / squeeze;
        cairo_save(cr);
        circle(cr, edge, 0, r);
        // Bridges the gap between the shifted disc and the badge, so both fill as one solid edge.
        // The face painted next covers the left part.
        cairo_rectangle(cr, 0, -r, edge, 2 * r);
        cairo_set_source_rgb(cr, dark[0] * 0.8, dark[1] * 0.8, dark[2] * 0.8);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // Rim and body.
    circle(cr, 0, 0, r);
    cairo_set_source_rgb(cr, dark[0], dark[1], dark[2]);
    cairo_fill(cr);
    cairo_pattern_t* body = cairo_pattern_create_radial(-r * 0.3, -r * 0.4, r * 0.1, 0, 0, r * 0.95);
    cairo_pattern_add_color_stop_rgb(body, 0, light[0], light[1], light[2]);
    cairo_pattern_add_color_stop_rgb(body, 0.55, base[0], base[1], base[2]);
    cairo_pattern_add_color_stop_rgb(body, 1, dark[0] * 1.1, dark[1] * 1.1, dark[2] * 1.1);
    // Three units smaller than the dark disc beneath, which stays visible around it as the rim.
    circle(cr, 0, 0, r - 3 * scale);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only the one from its
    // creation.
    cairo_pattern_destroy(body);
    // White inner ring.
    cairo_set_line_width(cr, 2.2 * scale);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    circle(cr, 0, 0, r - 7 * scale);
    cairo_stroke(cr);
    // Gloss on the upper half.
    cairo_save(cr);
    cairo_translate(cr, 0, -r * 0.45);
    // Squashes the gloss disc to a band from about 0.80 r to 0.10 r above the centre, which keeps
    // it in the upper half.
    cairo_scale(cr, 1, 0.52);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, -r * 0.7, 0, r * 0.7);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    circle(cr, 0, 0, r * 0.68);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);

    // The mark, with a darker drop below it.
    if (mark > 0) {
        const double k = r / kBadgeRadius;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The dark copy, shifted down, has to come first so that the white mark covers all but its
        // lower fringe.
        for (int layer = 0; layer < 2; ++layer) {
            const double oy = layer == 0 ? 2.5 * k : 0;
            if (layer == 0) {
                cairo_set_source_rgba(cr, dark[0] * 0.6, dark[1] * 0.6, dark[2] * 0.6, 0.55);
            } else {
                cairo_set_source_rgb(cr, 1, 1, 1);
            }
            cairo_set_line_width(cr, 10.5 * k);
            if (yes) {
                const double pts[] = {-17 * k, 1 * k + oy, -5 * k, 13 * k + oy, 19 * k, -13 * k + oy};
                partialPolyline(cr, pts, 3, mark);
                cairo_stroke(cr);
            } else {
                const double a[] = {-14 * k, -14 * k + oy, 14 * k, 14 * k + oy};
                const double b[] = {14 * k, -14 * k + oy, -14 * k, 14 * k + oy};
                // The strokes of the cross share the range: the first is drawn from 0 to 0.5, the
                // second from there to 1. At 0.75 the first is whole and the second half drawn.
                partialPolyline(cr, a, 2, std::min(1.0, mark * 2));
                cairo_stroke(cr);
                if (mark > 0.5) {
                    partialPolyline(cr, b, 2, (mark - 0.5) * 2);
                    cairo_stroke(cr);
                }
            }
        }
    }
    cairo_restore(cr);
}

std::vector<Picture> AnswerArt::frames(bool yes) const {
    // The coin starts on the face it stopped at, so the first frame continues from the coin's own
    // animation without a jump.
    const double stop = CoinArt::angleOfFrame(yes ? CoinArt::kYesFrame : CoinArt::kNoFrame);
    std::vector<Picture> out;
    for (int f = 0; f < kFrames; ++f) {
        const Step& s = kSteps[f];
        Picture p(CoinArt::kWidth, CoinArt::kHeight);
        cairo_t* cr = p.draw();
        // The coin is last drawn at 80 degrees, close to edge-on, and the next frame starts with a
        // narrow badge, which hides the swap.
        if (s.coinTurn >= 0) {
            coin_.draw(cr, stop + s.coinTurn, CoinArt::kCentreX, CoinArt::kCentreY, 1.0);
        } else {
            // The table's dx counts in steps of three pixels: -1 in frame 10 moves the badge three
            // pixels left, and 1 in frame 11 three pixels right.
            drawBadge(cr, yes, s.squeeze, s.scale, s.mark, s.dx * 3);
            // Sparkles around the settled yes badge.
            if (yes && f >= 9) {
                // Grows to a third in frame 9, two thirds in frame 10 and full size in frame 11;
                // the limit holds it there in frame 12.
                const double grow = std::min(1.0, (f - 8) / 3.0);
                cairo_set_source_rgb(cr, 1.0, 0.80, 0.20);
                sparkle(cr, 104, 20, 8 * grow);
                sparkle(cr, 15, 86, 6 * grow);
                sparkle(cr, 108, 84, 4.5 * grow);
                cairo_fill(cr);
            }
        }
        cairo_destroy(cr);
        out.push_back(std::move(p));
    }
    return out;
}
