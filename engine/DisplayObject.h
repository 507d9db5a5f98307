#pragma once
#include <cstdint>
#include "engine/DrawTrace.h"
#include "engine/Vec3.h"

class Image;

// Everything a Scene holds, updates and draws. Created with new by the game and handed
// to a scene, whose ObjectLists count their holdings in `listRefs`; the list that brings
// the count to zero deletes the object through the virtual destructor. An object never
// given to a scene is deleted by whoever created it.
//
// The scene calls, in every update: move, animate (all objects), the collision pass
// (onCollision), expire; and draw in every render. All fields are public: the game
// writes several of them directly.
class DisplayObject {
public:
    static constexpr uint32_t Unlimited = 0xFFFFFFFFu;
    static constexpr uint32_t MaxAge = 0xFFFFFFFEu;

    // Kind codes: the row of the scene's kind/group table.
    static constexpr int32_t KindPlain = 0;
    static constexpr int32_t KindSprite = 1;
    static constexpr int32_t KindBackdrop = 2;
    static constexpr int32_t KindScore = 3;
    static constexpr int32_t KindText = 4;

    // `target` starts as the process-wide frame image registered at construction time.
    DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject() = default;

    // Motion step of an update; the base does nothing.
    virtual void move() {}
    // State step of an update; the base clears `hitGroups`.
    virtual void animate();
    // End-of-update step, after the collision pass; the base ages the object and sets
    // `dead` once `age` exceeds `lifetime`.
    virtual void expire();
    // Paints the object into `target`; the base draws nothing.
    virtual void draw() {}
    // What draw would paint now, for the scene's partial renders. The base answers
    // Unknown, so a class that overrides draw but not trace is always redrawn whole.
    virtual DrawTrace trace() const { return DrawTrace{}; }
    // Called once for each collision involving this object; the base records the
    // other object's group in `hitGroups`.
    virtual void onCollision(DisplayObject* other);

    // Every position operation stores the new position, recomputes px, py, pz by
    // truncation toward zero and sets `boundsStale`.
    void setPosition(float x, float y, float z);
    void setPosition(const Vec3& where);
    void setXY(float x, float y);
    void moveBy(const Vec3& delta);
    void moveBy(float dx, float dy);

    int32_t kind = KindPlain;
    int32_t group = 0;
    bool visible = true;
    bool collidable = false;
    // Final: once set the object is not drawn and the scene drops it at its next update.
    bool dead = false;
    Vec3 position;
    int32_t px = 0;
    int32_t py = 0;
    int32_t pz = 0;
    uint32_t lifetime = Unlimited;
    bool boundsStale = true;
    uint32_t age = 0;
    uint32_t hitGroups = 0;
    Image* target = nullptr;
    int32_t listRefs = 0;

private:
    void refreshIntegerPosition();
};
