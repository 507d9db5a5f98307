#include "gfx/FrameImage.h"
#include <cstring>
#include "gfx/Palette.h"

namespace {
FrameImage* registeredFrame = nullptr;
}

FrameImage* frameImage() { return registeredFrame; }
void setFrameImage(FrameImage* image) { registeredFrame = image; }

void FrameImage::setPalette(const Palette& palette)
{
    std::memcpy(framePalette, palette.entries, sizeof framePalette);
    ++changeCount;
}

FrameView FrameImage::frameView() const
{
    FrameView view;
    view.pixels = grid.elements;
    view.width = grid.width;
    view.height = grid.height;
    view.palette = framePalette;
    view.paletteChanges = changeCount;
    view.contentSerial = serial;
    return view;
}
