#pragma once
#include <cstdint>
#include <vector>

// The game's four sounds, synthesised from the few numbers in SoundSynth.cpp: a whirr
// while the coin spins, a bright chime for yes, a low soft tone for no and a light tick
// for the buttons. Mono 16-bit samples at SampleRate, each under 1.5 seconds, peaks at
// -12 dBFS.
class SoundSynth {
public:
    static constexpr uint32_t SampleRate = 22050;
    static std::vector<int16_t> whirr();
    static std::vector<int16_t> yesChime();
    static std::vector<int16_t> noTone();
    static std::vector<int16_t> tick();
};
