/*
 * Serialises values onto the end of a vector that belongs to the caller, building the wider
 * integers from single-byte appends that keep just the low 8 bits.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Appends integers and text to a byte vector in either byte order.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
    void u16be(uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u16le(uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32le(uint32_t v) {
        u16le(v & 0xFFFFU);
        u16le(v >> 16);
    }
    void text(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void bytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }

private:
    // Held by reference, so the vector must outlive the writer.
    std::vector<uint8_t>& out_;
};
