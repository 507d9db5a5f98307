/*
 * An opaque 8-bit colour that packs to 0xRRGGBB for use as an integer key; unpack ignores the top
 * byte.
 */
#pragma once
#include <cstddef>
#include <cstdint>

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    uint32_t packed() const { return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b; }
    static Rgb unpack(uint32_t v) {
        return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    }
};
