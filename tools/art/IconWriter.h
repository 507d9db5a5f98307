#pragma once
#include "Picture.h"

#include <cstdint>
#include <vector>

// Windows icon files and PNG bytes for the program icon.
class IconWriter {
public:
    static std::vector<uint8_t> png(const Picture& picture);
    // A multi-size .ico: 256-pixel images stored as PNG, smaller ones as 32-bit DIBs
    // with an AND mask, which every reader of icons understands.
    static std::vector<uint8_t> ico(const std::vector<const Picture*>& sizes);
};
