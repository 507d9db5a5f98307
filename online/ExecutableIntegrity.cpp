/*
 * Computes a table-driven CRC-32 and runs it over a whole file in blocks, so the file is never
 * held in memory at once.
 */
#include "online/ExecutableIntegrity.h"

#include <array>
#include <cstdio>

namespace {
std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Each step shifts out one low bit and applies the polynomial when that bit was set; eight
        // steps cover the byte n.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
}  // namespace

uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = makeTable();
    // The inversion here undoes the one at the return of the previous call, so feeding blocks A
    // and then B gives the CRC of A followed by B.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

ExecutableIntegrity executableIntegrity(const std::string& path) {
    ExecutableIntegrity result;
    if (path.empty()) return result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return result;
    uint8_t block[16384];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        result.value = crc32Update(result.value, block, n);
        // The size is kept modulo 2^32.
        result.size += uint32_t(n);
    }
    std::fclose(file);
    return result;
}
