#pragma once
#include <cstdint>
#include <string>

// The report's integrity value of the program's own executable file: the CRC-32 (the
// reflected IEEE polynomial of zip and PNG) of all its bytes, and its size. The report
// server computes the same over the shipped file. Both are 0 when the file cannot be read.
struct ExecutableIntegrity {
    uint32_t value = 0;
    uint32_t size = 0;
};

ExecutableIntegrity executableIntegrity(const std::string& executablePath);

// The CRC-32 of a block, continued from `crc` (0 to start).
uint32_t crc32Update(uint32_t crc, const uint8_t* data, size_t size);
