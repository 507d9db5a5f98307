/*
 * Paints a coin at a given angle and assembles the full spin from one picture per frame. A frame
 * number becomes an angle, whose cosine and sine drive the rest: cosine gives the width of the
 * face and picks its side, sine gives the signed shift between front and back rim. Painting goes
 * from back to front, rim and band first, then reeding, face, shade and sheen, so later layers
 * cover earlier ones.
 */
#include "CoinArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kThickness = 9;
constexpr int kReeds = 44;

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero width would make the matrix singular and put the context in an error state, hence the
    // floor.
    cairo_scale(cr, std::max(rx, 0.01), ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
}
}  // namespace

double CoinArt::angleOfFrame(int frame) {
    if (frame <= kYesFrame) {
        // Frame 0 is already one step into the turn at 180 / 13, about 13.8 degrees, and frame 12
        // reaches 180; the second half moves in steps of 15.
        return (frame + 1) * 180.0 / (kYesFrame + 1);
    }
    return 180.0 + (frame - kYesFrame) * 180.0 / (kNoFrame - kYesFrame);
}

void CoinArt::draw(cairo_t* cr, double degrees, double cx, double cy, double scale) const {
    const double phi = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double r = kRadius * scale;
    const double rx = r * std::abs(c);
    // Signed, so the face lies left of the centre in the first half turn and right in the second:
    // frame 18 is at 270 degrees, where half is -4.5 at full scale and the face sits 4.5 to the
    // right.
    const double half = kThickness * scale * s / 2;
    const double faceX = cx - half;
    const double backX = cx + half;

    // The edge: the back rim, the band between the rims, with the light from above.
    cairo_new_path(cr);
    ellipsePath(cr, backX, cy, rx, r);
    cairo_rectangle(cr, std::min(faceX, backX), cy - r, std::abs(backX - faceX), 2 * r);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
    cairo_pattern_add_color_stop_rgb(band, 0.0, 0.98, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(band, 0.35, 0.86, 0.62, 0.16);
    cairo_pattern_add_color_stop_rgb(band, 0.8, 0.62, 0.40, 0.08);
    cairo_pattern_add_color_stop_rgb(band, 1.0, 0.48, 0.30, 0.06);
    cairo_set_source(cr, band);
    // The ellipse and the rectangle overlap and run the same way round, so the winding rule joins
    // them where even-odd would leave a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pattern_destroy(band);

    // Reeding across the band.
    if (std::abs(backX - faceX) > 1.5) {
        cairo_set_line_width(cr, 0.9 * scale);
        cairo_set_source_rgba(cr, 0.40, 0.24, 0.04, 0.45);
        const double side = s > 0 ? 1 : -1;
        for (int k = 1; k < kReeds; ++k) {
            // Equal angles round the rim, so the lines crowd towards top and bottom; k = 22 gives
            // the middle line at full width rx.
            const double u = std::cos(std::numbers::pi * k / kReeds);
            const double y = cy - r * u;
            const double w = rx * std::sqrt(std::max(0.0, 1 - u * u));
            cairo_move_to(cr, faceX + side * w, y);
            cairo_line_to(cr, backX + side * w, y);
        }
        cairo_stroke(cr);
    }

    if (rx < 0.3) {
        return;
    }
    // The face, squeezed by the turn.
    const SvgDocument& face = c >= 0 ? noFace_ : yesFace_;
    cairo_save(cr);
    ellipsePath(cr, faceX, cy, rx, r);
    cairo_clip(cr);
    cairo_save(cr);
    cairo_translate(cr, faceX, cy);
    // The absolute value narrows the face without mirroring it.
    cairo_scale(cr, std::abs(c), 1);
    face.render(cr, -r, -r, 2 * r, 2 * r);
    cairo_restore(cr);

    // Turning away from the viewer darkens the face.
    ellipsePath(cr, faceX, cy, rx, r);
    cairo_set_source_rgba(cr, 0.30, 0.16, 0.0, 0.45 * (1 - std::abs(c)));
    cairo_fill_preserve(cr);
    // A soft sheen that sweeps across the face as it turns.
    const double p = 0.32 + 0.45 * s * (c >= 0 ? 1 : -1);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(faceX - rx, cy - r, faceX + rx, cy + r);
    cairo_pattern_add_color_stop_rgba(sheen, std::clamp(p - 0.16, 0.0, 1.0), 1, 1, 0.9, 0);
    cairo_pattern_add_color_stop_rgba(sheen, std::clamp(p, 0.0, 1.0), 1, 1, 0.9, 0.30);
    cairo_pattern_add_color_stop_rgba(sheen, std::clamp(p + 0.16, 0.0, 1.0), 1, 1, 0.9, 0);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);
}

std::vector<Picture> CoinArt::frames() const {
    std::vector<Picture> out;
    for (int f = 0; f < kFrames; ++f) {
        Picture p(kWidth, kHeight);
        cairo_t* cr = p.draw();
        draw(cr, angleOfFrame(f), kCentreX, kCentreY, 1.0);
        cairo_destroy(cr);
        out.push_back(std::move(p));
    }
    return out;
}
