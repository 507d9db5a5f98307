/*
 * Moves and animates sprites and keeps chains of them together. In a step, move applies steering
 * and velocity, animate runs the frame and blink counters, and expire applies the kill rules. In a
 * chain the root alone runs the frame clock, and it places its followers at the end of its own
 * animate. Leader and follower pointers mirror each other, so both sides of a link must change
 * together.
 */
#include "engine/Sprite.h"
#include "engine/InputDevice.h"
#include "gfx/Animation.h"
#include "gfx/Image.h"

Sprite::Sprite(Image* shown) : ImageObject(shown) { initSprite(); }

Sprite::Sprite(Animation* shown) : ImageObject(shown) {
    initSprite();
    if (shown && shown->count() > 0) lastFrame = shown->count() - 1;
}

void Sprite::initSprite() {
    kind = KindSprite;
    collidable = true;
}

Sprite::~Sprite() { unlink(); }

void Sprite::unlink() {
    if (leader) leader->follower = nullptr;
    if (follower) follower->leader = nullptr;
    leader = nullptr;
    follower = nullptr;
}

Sprite* Sprite::root() {
    Sprite* first = this;
    while (first->leader) first = first->leader;
    return first;
}

bool Sprite::follow(Sprite* chainMember, const Vec3& offset) {
    if (!chainMember) return false;
    // Joining a sprite from behind this one would close the chain into a ring, and the walks to
    // its end would never stop.
    for (Sprite* behind = this; behind; behind = behind->follower)
        if (behind == chainMember) return false;
    if (leader) {
        leader->follower = nullptr;
        leader = nullptr;
    }
    Sprite* last = chainMember;
    while (last->follower) last = last->follower;
    last->follower = this;
    leader = last;
    followOffset = offset;
    return true;
}

void Sprite::move() {
    if (controller) {
        if (controller->isPointer) {
            setPosition(float(controller->x), float(controller->y), 0.0f);
        } else {
            // Steering replaces the velocity, so a released direction stops the sprite; speed 5
            // with left held gives x = -5.
            velocity.x = float(speed * controller->horizontal);
            velocity.y = float(speed * controller->vertical);
        }
    }
    moveBy(velocity);
}

void Sprite::animate() {
    DisplayObject::animate();
    if (animating && !leader) {
        ++delayCounter;
        // A delay of 2 changes the frame on every third step, and a delay of 0 on every step.
        if (delayCounter > frameDelay) {
            delayCounter = 0;
            ++frame;
            if (frame > lastFrame) frame = firstFrame;
            showFrame(frame);
            passFrameToFollowers();
        }
    }
    if (blinking) {
        ++blinkCounter;
        if (blinkCounter >= blinkOn + blinkOff) blinkCounter = 0;
        visible = blinkCounter < blinkOn;
    }
    if (!leader && follower) placeFollowers();
}

void Sprite::expire() {
    DisplayObject::expire();
    if (hit && killOnHit) dead = true;
    if (killOffscreen && target) {
        const Vec3& v = root()->velocity;
        const int32_t w = image ? image->extentWidth : 0;
        const int32_t h = image ? image->extentHeight : 0;
        const int32_t targetWidth = target->width();
        const int32_t targetHeight = target->height();
        // Only the edge being moved towards counts, so a sprite entering from outside survives.
        // Moving left with width 20, it dies once px is below -20.
        if ((v.x < 0 && px + w < 0) || (v.x > 0 && px - w > targetWidth) || (v.y < 0 && py + h < 0) ||
            (v.y > 0 && py - h > targetHeight))
            dead = true;
    }
}

void Sprite::setFrameRange(int32_t first, int32_t last) {
    if (first == firstFrame && last == lastFrame) return;
    const int32_t offset = frame - firstFrame;
    // Frame 6 of range 4 to 7 has offset 2: range 10 to 12 continues at 12, while range 10 to 11
    // restarts at 10.
    frame = offset <= last - first ? first + offset : first;
    firstFrame = first;
    lastFrame = last;
    showFrame(frame);
    if (!leader) passFrameToFollowers();
}

void Sprite::setBlinking(bool on) {
    blinking = on;
    if (!on) visible = true;
}

void Sprite::passFrameToFollowers() {
    for (Sprite* f = follower; f; f = f->follower) {
        if (f->followFrames) {
            f->showFrame(frame);
            f->frame = frame;
        }
    }
}

void Sprite::placeFollowers() {
    for (Sprite* f = follower; f; f = f->follower) {
        f->setPosition(position);
        f->moveBy(f->followOffset);
    }
}
