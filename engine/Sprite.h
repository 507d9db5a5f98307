#pragma once
#include <cstdint>
#include "engine/ImageObject.h"
#include "engine/Vec3.h"

class InputDevice;

// The moving, animated picture (kind 1, collidable): a velocity added to the position
// every update, optional steering by an input device, a frame range played in a loop
// with a frame delay, blinking, a chain of followers that copy the chain root's
// position and frames, and two kill rules. Sprites are the only objects the collision
// pass examines.
//
// A chain is linked through `leader` and `follower`; the sprite without a leader is the
// root, which places its followers (at root position + followOffset) and drives their
// frames. Neither the controller nor the chain is owned.
class Sprite : public ImageObject {
public:
    static constexpr int32_t DefaultSpeed = 5;

    // Range 0 to 0, frame 0, not playing, not blinking, blink times 1 and 1.
    explicit Sprite(Image* image);
    // Shows frame 0; range 0 to frame count - 1.
    explicit Sprite(Animation* animation);
    // Unlinks the sprite: the rest of its chain behind it becomes a chain of its own.
    ~Sprite() override;

    // Steering (pointer: to the pointer's position; keyboard: speed x held direction),
    // then moveBy velocity.
    void move() override;
    // Clears hitGroups, advances the frame, blinks, places the followers.
    void animate() override;
    // Ages, then the kill rules: after a hit (killOnHit), off the target (killOffscreen).
    void expire() override;

    // Keeps the frame's offset within the range when it fits the new range, else goes to
    // `first`; shows the frame (and a root passes it to its frame followers). Nothing at
    // all when the range is unchanged.
    void setFrameRange(int32_t first, int32_t last);
    void setAnimating(bool on) { animating = on; }
    int32_t currentFrame() const { return frame; }
    void setBlinkPeriod(int32_t steps) { blinkOn = blinkOff = steps; }
    void setBlinkTimes(int32_t on, int32_t off) {
        blinkOn = on;
        blinkOff = off;
    }
    // Switching blinking off makes the sprite visible at once.
    void setBlinking(bool on);
    void setFollowFrames(bool on) { followFrames = on; }

    // Joins this sprite, with any followers it has, to the end of `chainMember`'s chain,
    // `offset` away from the chain's root. It leaves its former leader first. False, and
    // no change, when `chainMember` is null, this sprite or one of its own followers.
    bool follow(Sprite* chainMember, const Vec3& offset);
    // Leaves the chain as destruction does: the leader loses its follower, and the
    // followers behind this sprite become a chain of their own.
    void unlink();
    // The chain's first sprite (this one when it has no leader).
    Sprite* root();

    bool hit = false;
    bool killOffscreen = false;
    bool killOnHit = false;
    Vec3 velocity;
    InputDevice* controller = nullptr;
    int32_t speed = DefaultSpeed;
    Vec3 followOffset;
    bool followFrames = false;
    Sprite* leader = nullptr;
    Sprite* follower = nullptr;
    bool animating = false;
    int32_t frameDelay = 0;
    int32_t delayCounter = 0;
    int32_t frame = 0;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    bool blinking = false;
    int32_t blinkOn = 1;
    int32_t blinkOff = 1;
    int32_t blinkCounter = 0;

private:
    void initSprite();
    // Every follower with followFrames shows `frame` and takes it as its own.
    void passFrameToFollowers();
    void placeFollowers();
};
