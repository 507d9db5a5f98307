/*
 * Picks a limited set of colours that represents the pictures added so far. Pixels are tallied by
 * colour, the tally becomes weighted samples, and one box holding them all is split repeatedly
 * until there are enough boxes or none can be split. The weighted mean of each box then seeds a
 * few rounds in which samples go to their nearest centre and centres move to the mean of their
 * samples. Pictures added after a build count only towards the next one, and the result may hold
 * fewer colours than asked for.
 */
#include "PaletteBuilder.h"

#include "ColourDistance.h"
#include "Quantiser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
struct Sample {
    Rgb colour;
    double weight = 0;
};

struct Box {
    std::vector<Sample> samples;
    double weight = 0;
    int longestAxis = 0;
    int extent = 0;
};

int channel(const Rgb& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// Must run again after a box's samples change, since splitting relies on its weight and axis. On a
// tie the earlier channel wins: a red range of 40 and a green range of 30 both scale to 120, and
// red is kept.
void measure(Box& box) {
    int lo[3] = {255, 255, 255};
    int hi[3] = {0, 0, 0};
    box.weight = 0;
    for (const Sample& s : box.samples) {
        box.weight += s.weight;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], channel(s.colour, a));
            hi[a] = std::max(hi[a], channel(s.colour, a));
        }
    }
    // Green differences are the most visible, blue the least.
    const int scaled[3] = {(hi[0] - lo[0]) * 3, (hi[1] - lo[1]) * 4, (hi[2] - lo[2]) * 2};
    box.longestAxis = 0;
    for (int a = 1; a < 3; ++a) {
        if (scaled[a] > scaled[box.longestAxis]) {
            box.longestAxis = a;
        }
    }
    box.extent = scaled[box.longestAxis];
}

// Divides by the total weight, so the list must not be empty.
Rgb mean(const std::vector<Sample>& samples) {
    double r = 0, g = 0, b = 0, w = 0;
    for (const Sample& s : samples) {
        r += s.colour.r * s.weight;
        g += s.colour.g * s.weight;
        b += s.colour.b * s.weight;
        w += s.weight;
    }
    return {static_cast<uint8_t>(std::lround(r / w)), static_cast<uint8_t>(std::lround(g / w)),
            static_cast<uint8_t>(std::lround(b / w))};
}
}  // namespace

void PaletteBuilder::addPicture(const Picture& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            Rgb c;
            if (Quantiser::overWhite(picture.pixel(x, y), &c)) {
                ++histogram_[c.packed()];
            }
        }
    }
}

std::vector<Rgb> PaletteBuilder::build(size_t count) const {
    std::vector<Sample> samples;
    samples.reserve(histogram_.size());
    // A colour seen 10000 times weighs 100 and one seen 100 times weighs 10, a ratio of 10 rather
    // than 100.
    for (const auto& [packed, n] : histogram_) {
        // Square-root weights keep small details (eyes, highlights) from being swamped
        // by large flat areas.
        samples.push_back({Rgb::unpack(packed), std::sqrt(static_cast<double>(n))});
    }
    if (samples.empty() || count == 0) {
        return {};
    }
    std::vector<Box> boxes(1);
    boxes[0].samples = samples;
    measure(boxes[0]);
    while (boxes.size() < count) {
        // One past the end means no box can be split, which ends the loop early.
        size_t pick = boxes.size();
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].samples.size() < 2 || boxes[i].extent == 0) {
                continue;
            }
            const double score = boxes[i].extent * std::sqrt(boxes[i].weight);
            if (score > bestScore) {
                bestScore = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) {
            break;
        }
        Box& box = boxes[pick];
        const int axis = box.longestAxis;
        std::stable_sort(box.samples.begin(), box.samples.end(), [axis](const Sample& a, const Sample& b) {
            return channel(a.colour, axis) < channel(b.colour, axis);
        });
        double half = box.weight / 2, acc = 0;
        size_t cut = 1;
        // Stops short of the last sample so that both parts keep at least one: weights 1, 1, 4
        // have half 3, the sum only reaches 2, and the cut falls at 2.
        for (size_t i = 0; i + 1 < box.samples.size(); ++i) {
            acc += box.samples[i].weight;
            cut = i + 1;
            if (acc >= half) {
                break;
            }
        }
        Box other;
        other.samples.assign(box.samples.begin() + static_cast<long>(cut), box.samples.end());
        box.samples.resize(cut);
        measure(box);
        measure(other);
        // Comes last because growing the vector can invalidate the reference box.
        boxes.push_back(std::move(other));
    }
    std::vector<Rgb> centres;
    for (const Box& b : boxes) {
        centres.push_back(mean(b.samples));
    }
    // k-means refinement.
    for (int round = 0; round < 6; ++round) {
        std::vector<double> r(centres.size()), g(centres.size()), b(centres.size()), w(centres.size());
        for (const Sample& s : samples) {
            size_t best = 0;
            int64_t bestD = std::numeric_limits<int64_t>::max();
            for (size_t i = 0; i < centres.size(); ++i) {
                const int64_t d = colourDistance(s.colour, centres[i]);
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
            r[best] += s.colour.r * s.weight;
            g[best] += s.colour.g * s.weight;
            b[best] += s.colour.b * s.weight;
            w[best] += s.weight;
        }
        for (size_t i = 0; i < centres.size(); ++i) {
            // A centre that attracted no samples stays where it is, which also avoids dividing by
            // zero.
            if (w[i] > 0) {
                centres[i] = {static_cast<uint8_t>(std::lround(r[i] / w[i])),
                              static_cast<uint8_t>(std::lround(g[i] / w[i])),
                              static_cast<uint8_t>(std::lround(b[i] / w[i]))};
            }
        }
    }
    // Light to dark, so the palette file reads as ramps.
    std::stable_sort(centres.begin(), centres.end(), [](const Rgb& a, const Rgb& b) {
        return a.r * 3 + a.g * 6 + a.b > b.r * 3 + b.g * 6 + b.b;
    });
    // Rounding can make centres equal; dropping such neighbours shortens the list, and layOut then
    // fills the gap with greys.
    centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
    return centres;
}
