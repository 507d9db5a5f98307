#pragma once
#include "Picture.h"
#include "Rgb.h"

#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

// Chooses palette colours for a set of pictures: median cut over the colours they show
// on white, refined by a few rounds of k-means. Deterministic for the same pictures.
class PaletteBuilder {
public:
    void addPicture(const Picture& picture);
    // At most `count` colours; fewer when the pictures show fewer.
    std::vector<Rgb> build(size_t count) const;

private:
    std::map<uint32_t, uint64_t> histogram_;
};
