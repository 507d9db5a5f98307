#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A frame as plain pixels: 0xAARRGGBB, alpha ignored (the window shows RGB only).
struct FramePixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// Writes the frame as an opaque RGB PNG. False when the file cannot be written.
bool writeFramePng(const FramePixels& frame, const std::string& path);
// Reads a PNG back as RGB pixels with alpha 0xFF. Empty frame when it cannot be read.
FramePixels readFramePng(const std::string& path);
