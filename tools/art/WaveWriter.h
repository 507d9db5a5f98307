#pragma once
#include <cstdint>
#include <vector>

// Writes a RIFF "WAVE" file of 16-bit mono PCM: a "fmt " chunk and a "data" chunk,
// nothing else, so the game's reader and any player take it.
class WaveWriter {
public:
    static std::vector<uint8_t> write(const std::vector<int16_t>& samples, uint32_t sampleRate);
};
