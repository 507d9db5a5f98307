/*
 * Keeps an object's copied geometry in step with its image and draws it. Setting an image and
 * selecting an animation frame both end in copying the hot spots and bounding box and marking the
 * bounds stale; the frame-coordinate boxes are worked out later, when refreshBounds is called.
 * Drawing and tracing use the same offset and the same visibility conditions, so the trace
 * describes the blit that draw would make.
 */
#include "engine/ImageObject.h"
#include "gfx/Animation.h"
#include "gfx/Image.h"

namespace {
constexpr float StartPosition = 100.0f;
}

ImageObject::ImageObject(Image* newImage) {
    setImage(newImage);
    setPosition(StartPosition, StartPosition, StartPosition);
}

ImageObject::ImageObject(Animation* shown) : animation(shown) {
    showFrame(0);
    setPosition(StartPosition, StartPosition, StartPosition);
}

ImageObject::~ImageObject() {
    if (ownsImage) delete image;
}

void ImageObject::setImage(Image* newImage) {
    // Setting the owned image again must not free it under our feet.
    if (ownsImage && newImage != image) delete image;
    ownsImage = false;
    image = newImage;
    copyImageData();
}

void ImageObject::showFrame(int32_t index) {
    if (!animation) return;
    animation->select(index);
    image = animation->current;
    copyImageData();
}

void ImageObject::copyImageData() {
    if (image) {
        hotX = image->hotX;
        hotY = image->hotY;
        refX = image->refX;
        refY = image->refY;
        imageBox = Box{image->boundLeft, image->boundTop, image->boundRight, image->boundBottom};
    } else {
        hotX = hotY = refX = refY = 0;
        imageBox = Box{};
    }
    boundsStale = true;
}

void ImageObject::refreshBounds() {
    if (!boundsStale) return;
    boundsStale = false;
    const int32_t left = px - hotX;
    const int32_t top = py - hotY;
    hitBox = Box{left + imageBox.left, top + imageBox.top, left + imageBox.right, top + imageBox.bottom};
    const int32_t width = image ? image->extentWidth : 0;
    const int32_t height = image ? image->extentHeight : 0;
    // The edges are inclusive: left 10 and width 4 give right 13. Without an image the width is 0
    // and right ends up at left - 1, an empty box.
    imageRect = Box{left, top, left + width - 1, top + height - 1};
}

void ImageObject::draw() {
    if (!visible || dead || !image || !target) return;
    target->blit(*image, px - hotX, py - hotY);
}

DrawTrace ImageObject::trace() const {
    return imageTrace(DrawTraceTag::ImageObject, image, target, px - hotX, py - hotY, visible && !dead);
}
