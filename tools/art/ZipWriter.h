#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds a ZIP archive of stored (uncompressed) entries in the order they are added,
// with a central directory and no comment. Every entry carries the same fixed time
// stamp, so the same inputs always give the same bytes.
class ZipWriter {
public:
    void add(const std::string& name, const std::vector<uint8_t>& data);
    std::vector<uint8_t> finish() const;

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    std::vector<Entry> entries_;
    std::vector<uint8_t> body_;
};
