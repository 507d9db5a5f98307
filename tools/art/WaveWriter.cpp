/*
 * Builds a whole WAV file in memory in one forward run: header sizes are worked out from the
 * sample count before any sample is written.
 */
#include "WaveWriter.h"

#include "ByteWriter.h"

namespace {
constexpr uint32_t kFmtChunkSize = 16;
constexpr uint32_t kPcmFormat = 1;
constexpr uint32_t kChannels = 1;
constexpr uint32_t kBytesPerSample = 2;
}  // namespace

std::vector<uint8_t> WaveWriter::write(const std::vector<int16_t>& samples, uint32_t sampleRate) {
    const auto dataSize = static_cast<uint32_t>(samples.size() * kBytesPerSample);
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.text("RIFF");
    // Counts the bytes after this field: 100 samples give 4 + 24 + 208 + 0 = 236.
    w.u32le(4 + (8 + kFmtChunkSize) + (8 + dataSize) + (dataSize & 1U));
    w.text("WAVE");
    w.text("fmt ");
    w.u32le(kFmtChunkSize);
    w.u16le(kPcmFormat);
    w.u16le(kChannels);
    w.u32le(sampleRate);
    w.u32le(sampleRate * kChannels * kBytesPerSample);
    w.u16le(kChannels * kBytesPerSample);
    w.u16le(kBytesPerSample * 8);
    w.text("data");
    w.u32le(dataSize);
    for (int16_t s : samples) {
        w.u16le(static_cast<uint16_t>(s));
    }
    return out;
}
