#include "SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::SampleRate;
// -12 dBFS of full scale (32767 x 10^(-12/20)).
constexpr double kPeak = 8231.0;
// Every sound fades in and out over at least this long, so it starts and ends without a click.
constexpr double kEdgeSeconds = 0.004;

int32_t sampleCount(double seconds) { return static_cast<int32_t>(seconds * kRate); }

// A fixed pseudo-random sequence, so every build makes the same bytes.
class Noise {
public:
    double next() {
        state = state * 1664525U + 1013904223U;
        return static_cast<double>(state >> 8) / static_cast<double>(1U << 23) - 1.0;
    }

private:
    uint32_t state = 0x5EED1234U;
};

// Applies the edge fades, scales to the peak and rounds to 16 bits.
std::vector<int16_t> finish(std::vector<double> wave) {
    const auto edge = static_cast<size_t>(kEdgeSeconds * kRate);
    for (size_t i = 0; i < wave.size(); ++i) {
        double fade = 1.0;
        if (i < edge) fade = static_cast<double>(i) / static_cast<double>(edge);
        const size_t fromEnd = wave.size() - 1 - i;
        if (fromEnd < edge) fade = std::min(fade, static_cast<double>(fromEnd) / static_cast<double>(edge));
        wave[i] *= fade;
    }
    double loudest = 0.0;
    for (double v : wave) loudest = std::max(loudest, std::fabs(v));
    const double gain = loudest > 0.0 ? kPeak / loudest : 0.0;
    std::vector<int16_t> out(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) out[i] = static_cast<int16_t>(std::lround(wave[i] * gain));
    return out;
}

// A bell-like note: the fundamental and a quieter inharmonic partial, struck at `start`.
double bell(double t, double start, double frequency, double decaySeconds) {
    if (t < start) return 0.0;
    const double u = t - start;
    const double attack = std::min(1.0, u / 0.003);
    const double body = std::sin(2 * kPi * frequency * u) + 0.3 * std::sin(2 * kPi * frequency * 2.76 * u);
    return attack * std::exp(-u / decaySeconds) * body;
}
}  // namespace

// One flutter per coin frame (25 a second): a low buzz and soft noise, loud as the coin
// edge turns toward the player, over a pitch that rises a little. One second: the coin
// stops at the latest 0.96 s after the question, and the answer's sound cuts it off.
std::vector<int16_t> SoundSynth::whirr() {
    constexpr double kSeconds = 1.0;
    constexpr double kFlutterHz = 25.0;
    const int32_t n = sampleCount(kSeconds);
    std::vector<double> wave(static_cast<size_t>(n));
    Noise noise;
    double phase = 0.0;
    double smoothed = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        phase += 2 * kPi * (140.0 + 40.0 * t / kSeconds) / kRate;
        smoothed += 0.15 * (noise.next() - smoothed);
        const double flutter = std::sin(kPi * kFlutterHz * t);
        const double shape = 0.3 + 0.7 * flutter * flutter;
        const double buzz = std::sin(phase) + 0.45 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase);
        const double release = std::min(1.0, (kSeconds - t) / 0.12);
        wave[static_cast<size_t>(i)] = shape * release * (0.6 * buzz + 1.2 * smoothed);
    }
    return finish(wave);
}

// Two bright bell notes a fifth apart, the second just after the first.
std::vector<int16_t> SoundSynth::yesChime() {
    constexpr double kSeconds = 0.9;
    const int32_t n = sampleCount(kSeconds);
    std::vector<double> wave(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        wave[static_cast<size_t>(i)] = bell(t, 0.0, 1046.5, 0.22) + bell(t, 0.09, 1568.0, 0.28);
    }
    return finish(wave);
}

// A soft low tone that slides down a little and fades: a gentle "no".
std::vector<int16_t> SoundSynth::noTone() {
    constexpr double kSeconds = 0.6;
    const int32_t n = sampleCount(kSeconds);
    std::vector<double> wave(static_cast<size_t>(n));
    double phase = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        phase += 2 * kPi * (220.0 - 35.0 * t / kSeconds) / kRate;
        const double attack = std::min(1.0, t / 0.04);
        const double body = std::sin(phase) + 0.25 * std::sin(2 * phase);
        wave[static_cast<size_t>(i)] = attack * std::exp(-t / 0.2) * body;
    }
    return finish(wave);
}

// A short high click with a breath of noise.
std::vector<int16_t> SoundSynth::tick() {
    constexpr double kSeconds = 0.035;
    const int32_t n = sampleCount(kSeconds);
    std::vector<double> wave(static_cast<size_t>(n));
    Noise noise;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i / kRate;
        wave[static_cast<size_t>(i)] = std::exp(-t / 0.006) * (std::sin(2 * kPi * 2600.0 * t) + 0.3 * noise.next());
    }
    return finish(wave);
}
