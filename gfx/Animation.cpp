/*
 * Turns an animation file into a list of Image frames and draws one at a time. Loading opens the
 * file and, for a name that is not built in, its mask file, then sends each decoded frame through
 * append to addFrame, where the array grows. Adding a frame, looking one up and drawing by index
 * all move currentIndex.
 */
#include "gfx/Animation.h"
#include <cstring>
#include <new>
#include <string>
#include "gfx/DataFile.h"
#include "gfx/Image.h"
#include "platform/DebugAssert.h"

namespace {
constexpr const char* AnimationSuffix = ".ani";
constexpr const char* MaskSuffix = "_a.ani";

// The mask file's name: the first ".ani" becomes "_a.ani", anything after it dropped.
// Empty when the name has no ".ani".
std::string maskName(const char* name) {
    const char* suffix = std::strstr(name, AnimationSuffix);
    if (!suffix) return {};
    // "coin.ani" gives "coin_a.ani", and so does "coin.ani.bak".
    return std::string(name, size_t(suffix - name)) + MaskSuffix;
}
}  // namespace

Animation::~Animation() { clear(); }

bool Animation::load(const char* name, const uint32_t* palette) {
    DataFile file;
    if (!name || !file.open(name)) return false;
    DataFile maskFile;
    int32_t maskCount = 0;
    if (!DataFile::isBuiltIn(name)) {
        const std::string mask = maskName(name);
        if (!mask.empty() && maskFile.open(mask.c_str())) maskCount = maskFile.readU16BE();
    }
    clear();
    const int32_t count = file.readU16BE();
    for (int32_t i = 0; i < count; ++i) {
        Image* image = new (std::nothrow) Image;
        if (!image) break;
        // With 10 frames and a mask count of 4, frames 0 to 3 take masks and 4 to 9 load plain.
        if (i < maskCount)
            image->loadFrameWithMask(file, maskFile, palette);
        else
            image->loadFrame(file, palette);
        append(image);
    }
    return true;
}

void Animation::clear() {
    ++listChanges;
    for (int32_t i = 0; i < frameCount; ++i) delete frames[i];
    delete[] frames;
    frames = nullptr;
    // Zero capacity makes the next addFrame allocate afresh, so load can append straight after
    // clearing.
    capacity = 0;
    current = nullptr;
    currentIndex = 0;
    frameCount = 0;
}

void Animation::append(Image* image) {
    if (!image) return;
    // Both builds come before addFrame, which may delete the image.
    image->buildMasksOnFirstUse();
    image->buildRunTable();
    addFrame(image);
}

Image* Animation::appendBlank(int32_t width, int32_t height) {
    Image* image = new (std::nothrow) Image(width, height);
    if (!image) return nullptr;
    return addFrame(image) ? image : nullptr;
}

bool Animation::addFrame(Image* image) {
    ++listChanges;
    // The block grows geometrically: a file may declare 65535 frames, and growing by
    // one each time would copy the array quadratically often.
    if (frameCount == capacity) {
        const int32_t grown = capacity == 0 ? 1 : capacity * 2;
        Image** bigger = new (std::nothrow) Image*[size_t(grown)];
        if (!bigger) {
            // The image belongs to this method from the call on, so failure frees it here and
            // callers must not touch it.
            delete image;
            return false;
        }
        if (frameCount > 0) std::memcpy(bigger, frames, size_t(frameCount) * sizeof(Image*));
        delete[] frames;
        frames = bigger;
        capacity = grown;
    }
    frames[frameCount] = image;
    currentIndex = frameCount++;
    current = image;
    return true;
}

void Animation::select(int32_t index) {
    if (!frames) return;
    // 65537 selects frame 1; -1 wraps to 65535, which a shorter list turns into 0.
    int32_t chosen = int32_t(uint16_t(index));
    if (chosen >= frameCount) chosen = 0;
    PELLVIK_ASSERT(chosen >= 0 && chosen < frameCount && frames[chosen]);
    currentIndex = chosen;
    current = frames[chosen];
}

Image* Animation::frameAt(int32_t index) {
    Image* const kept = current;
    select(index);
    Image* const chosen = current;
    // Only the pointer is put back, so a later draw still shows the earlier frame.
    current = kept;
    return chosen;
}

void Animation::draw(int32_t x, int32_t y) const {
    if (frameCount != 0 && current) current->drawToFrame(x, y);
}

void Animation::drawFrame(int32_t x, int32_t y, int32_t index) {
    // The selection stays here, so a plain draw afterwards repeats this frame.
    select(index);
    draw(x, y);
}
