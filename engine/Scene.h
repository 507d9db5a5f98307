#pragma once
#include <cstdint>
#include "engine/ChangeTracker.h"
#include "engine/ObjectList.h"
#include "gfx/Palette.h"

class DisplayObject;
class FrameImage;
class Sprite;

// One screen of a game: its display objects, their drawing order, its palette and the
// per-step rules by which objects join, move, animate, collide, age and leave. The game
// runner calls update once per fixed step and render once per presented frame (after
// copying `palette` into the frame image). The scene owns its objects through its
// lists: an object lives as long as some list holds it.
//
// Objects are filed in `kindGroupTable` by kind (0 to 6) and group (0 to 15). add and
// addMember refuse an object outside those ranges (or null): they return false and do
// not take it, so the caller still owns it. An object whose kind or group is changed to
// a value outside the table while it is pending is dropped instead of joined (deleted
// when no other list holds it).
class Scene {
public:
    static constexpr int32_t KindCount = 7;
    static constexpr int32_t GroupCount = 16;
    static constexpr uint32_t MaxFrameCount = 0xFFFFFFFFu;

    // Held with hold count 0: the first update only ends the hold.
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Clears the table lists, then pending, members and displayList: every object only
    // this scene held is deleted.
    virtual ~Scene() = default;

    // A lasting object: appended to `members` and `pending`; `reset` brings it back.
    bool addMember(DisplayObject* object);
    // An object that lives until the next reset: appended to `pending` only.
    bool add(DisplayObject* object);
    // Joins every pending object (display list by depth, then its table list), then
    // empties `pending`. update calls it; the runner calls it at a scene switch.
    void mergePending();
    // Empties pending, displayList and the table, then joins every member again.
    // Members keep their current state.
    void reset();
    void update();
    // Sorts the display list by depth and draws it back to front; looks at neither
    // `held` nor `frozen`. Into the frame image it draws only where the frame would
    // change (see ChangeTracker), and nothing when it would stay the same; what it
    // drew it reports to the frame image (markContentChanged).
    void render();
    void hold(int32_t steps);
    // First object (in joining order) of that kind and group; null outside the table.
    DisplayObject* firstOf(int32_t kind, int32_t group);
    // Sets or clears the test between two groups (kept in the entry of the smaller
    // group). False, and no change, when a group lies outside 0 to 15.
    bool setCollision(int32_t groupA, int32_t groupB, bool collide);

    bool frozen = false;
    bool held = true;
    Palette palette;
    uint32_t frameCount = 0;
    ObjectList displayList;
    ObjectList members;
    ObjectList pending;
    ObjectList kindGroupTable[KindCount][GroupCount];
    // Entry i, bit j (j >= i, bits 0 to 15): sprites of groups i and j are tested.
    uint32_t collisionMatrix[GroupCount] = {};
    int32_t holdCount = 0;

private:
    ChangeTracker changes;

    int32_t findCover(const PixelRect& area, FrameImage& frame);
    static bool fitsTable(const DisplayObject* object);
    void join(DisplayObject* object);
    // Called by update after every object has moved and before the expired ones go:
    // tests each sprite of a group against the sprites of every group the collision
    // matrix pairs it with. Objects filed as kind 1 that are not Sprites are passed over.
    void collide();
    // Every list of the scene passes ObjectList::linksAreSound; for debug checks.
    bool listsAreSound() const;
    void collideWithGroup(Sprite* sprite, int32_t group);
};
