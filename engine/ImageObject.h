#pragma once
#include <cstdint>
#include "engine/Box.h"
#include "engine/DisplayObject.h"

class Animation;
class Image;

// A display object that draws one Image, or the selected frame of an Animation,
// centred on the image's hot spot: the image's top-left corner goes to
// (px - hotX, py - hotY). The object owns its image only while `ownsImage` is set; it
// never owns an Animation.
class ImageObject : public DisplayObject {
public:
    // Both start at (100, 100, 100).
    explicit ImageObject(Image* image);
    // Shows frame 0 of `animation`.
    explicit ImageObject(Animation* animation);
    ~ImageObject() override;

    // Deletes the current image first when `ownsImage` is set (and clears the flag);
    // copies the new image's hot spot, second point and bounding box.
    void setImage(Image* newImage);
    // Selects frame `index` of the animation (taken mod 65536, out of range -> frame 0)
    // and shows it; never deletes the previous image. Does nothing without animation.
    void showFrame(int32_t index);

    // Recomputes `hitBox` and `imageRect` from the integer position, only while
    // `boundsStale` is set; clears it.
    void refreshBounds();

    void draw() override;
    DrawTrace trace() const override;

    Image* image = nullptr;
    Box hitBox;     // collision box in frame coordinates
    Box imageRect;  // drawn image in frame coordinates
    bool ownsImage = false;
    bool pixelExact = false;
    Animation* animation = nullptr;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t refX = 0;
    int32_t refY = 0;
    Box imageBox;  // the image's bounding box, relative to its top-left corner

private:
    void copyImageData();
};
