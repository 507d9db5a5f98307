#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 of ZIP and PNG (reflected polynomial 0xEDB88320).
uint32_t crc32(const uint8_t* data, size_t size);
