#pragma once
#include "engine/DisplayObject.h"

class Image;

// One image drawn with its top-left corner on the object's position; far back
// (z 200) by default. Never owns or deletes its image.
class Backdrop : public DisplayObject {
public:
    // At (0, 0, 200).
    explicit Backdrop(Image* image);

    void draw() override;
    DrawTrace trace() const override;

    Image* image = nullptr;
};
