#pragma once
#include "Rgb.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Entries a palette file declares; the loader reads 256 from offset 24, so the four
// beyond come from the chunk that follows the data chunk.
constexpr int kDeclaredEntries = 252;
// Every palette file of the archive has this size.
constexpr size_t kPaletteFileSize = 1152;

// Writes a RIFF "PAL " file: a "data" chunk with a LOGPALETTE (version 0x0300, 252
// entries) and then a LIST/INFO chunk with a comment that fills the file to 1152 bytes.
class RiffPaletteWriter {
public:
    static std::vector<uint8_t> write(const std::array<Rgb, kDeclaredEntries>& entries);
};
