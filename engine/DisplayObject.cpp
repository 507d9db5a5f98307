/*
 * Keeps an object's float position and its integer copy in step, and supplies the default update
 * steps. Position methods end in refreshIntegerPosition; writing position directly leaves px, py,
 * pz and boundsStale as they were.
 */
#include "engine/DisplayObject.h"
#include <cmath>
#include "gfx/FrameImage.h"

namespace {
// Truncation toward zero; values beyond the int32 range stick at its ends and NaN
// gives 0, where a plain conversion would be undefined.
int32_t truncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // As a float this literal rounds up to 2147483648, so no value that reaches the cast is too
    // large.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}
}  // namespace

DisplayObject::DisplayObject() : target(frameImage()) {}

void DisplayObject::animate() { hitGroups = 0; }

void DisplayObject::expire() {
    if (age < MaxAge) ++age;
    // With lifetime 3 the fourth call sets dead. Age stops at MaxAge, one below Unlimited, so an
    // unlimited object never expires here.
    if (age > lifetime) dead = true;
}

void DisplayObject::onCollision(DisplayObject* other) {
    if (other) hitGroups |= 1u << (uint32_t(other->group) & 31u);
}

void DisplayObject::setPosition(float x, float y, float z) {
    position = Vec3{x, y, z};
    refreshIntegerPosition();
}

void DisplayObject::setPosition(const Vec3& where) {
    position = where;
    refreshIntegerPosition();
}

void DisplayObject::setXY(float x, float y) {
    position.x = x;
    position.y = y;
    refreshIntegerPosition();
}

void DisplayObject::moveBy(const Vec3& delta) {
    position.x += delta.x;
    position.y += delta.y;
    position.z += delta.z;
    refreshIntegerPosition();
}

void DisplayObject::moveBy(float dx, float dy) {
    position.x += dx;
    position.y += dy;
    refreshIntegerPosition();
}

void DisplayObject::refreshIntegerPosition() {
    px = truncateToInt(position.x);
    py = truncateToInt(position.y);
    pz = truncateToInt(position.z);
    boundsStale = true;
}
