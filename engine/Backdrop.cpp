/*
 * Blits one image at the integer position px, py, and hands the same inputs to imageTrace so
 * partial renders can notice changes.
 */
#include "engine/Backdrop.h"
#include "gfx/Image.h"

namespace {
constexpr float BackdropDepth = 200.0f;
}

Backdrop::Backdrop(Image* shown) : image(shown) {
    kind = KindBackdrop;
    setPosition(0.0f, 0.0f, BackdropDepth);
}

void Backdrop::draw() {
    if (!visible || !image || !target) return;
    target->blit(*image, px, py);
}

DrawTrace Backdrop::trace() const {
    return imageTrace(DrawTraceTag::Backdrop, image, target, px, py, visible);
}
