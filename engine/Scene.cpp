/*
 * Runs the steps of one scene and draws it. New objects wait in `pending` until mergePending files
 * them in the display list and in the table list of their kind and group. A running update then
 * drops the dead, moves, collides and expires; render sorts by depth and redraws the whole frame
 * or the changed areas. All lists share ownership through listRefs, so an object must enter its
 * new lists before it leaves the old one.
 */
#include "engine/Scene.h"
#include "engine/Collision.h"
#include "engine/DisplayObject.h"
#include "engine/Sprite.h"
#include "gfx/FrameImage.h"
#include "platform/DebugAssert.h"

namespace {
constexpr uint32_t GroupBits = 0xFFFFu;
}

bool Scene::fitsTable(const DisplayObject* object) {
    return object && object->kind >= 0 && object->kind < KindCount && object->group >= 0 &&
           object->group < GroupCount;
}

bool Scene::addMember(DisplayObject* object) {
    if (!fitsTable(object)) return false;
    // Counted in both lists, so the object survives when `pending` is emptied.
    members.append(object);
    pending.append(object);
    return true;
}

bool Scene::add(DisplayObject* object) {
    if (!fitsTable(object)) return false;
    pending.append(object);
    return true;
}

void Scene::join(DisplayObject* object) {
    if (!fitsTable(object)) return;
    displayList.insertByDepth(object);
    kindGroupTable[object->kind][object->group].append(object);
}

void Scene::mergePending() {
    // Joining comes first: for an object held by `pending` alone, clearing first would delete it.
    for (DisplayObject* object = pending.first(); object; object = pending.next()) join(object);
    pending.clear();
}

void Scene::reset() {
    // Emptied before the members are joined below, or a member still pending would be joined a
    // second time by the next merge.
    pending.clear();
    displayList.clear();
    for (auto& row : kindGroupTable)
        for (ObjectList& list : row) list.clear();
    // Objects that came through add are gone by now, so pointers kept to them are stale.
    for (DisplayObject* object = members.first(); object; object = members.next()) join(object);
}

void Scene::update() {
    // The old value decides, so the update that ends a hold is skipped too. After hold(2) the
    // count goes 2, 1, 0 over two updates, the third clears `held`, and the fourth runs.
    const bool wasHeld = held;
    if (holdCount != 0)
        --holdCount;
    else
        held = false;
    if (wasHeld) return;
    // Stays at the maximum instead of wrapping to 0.
    if (frameCount != MaxFrameCount) ++frameCount;
    mergePending();
    // A frozen scene has still counted the step and taken in its pending objects.
    if (frozen || held) return;
    // Every object of the kind-and-group table is in the display list too: without a dead
    // one there, the table's 112 lists, cold in memory by the next step, have none either.
    if (displayList.removeDead() > 0) {
        for (auto& row : kindGroupTable)
            for (ObjectList& list : row) list.removeDead();
    }
    displayList.updateAll();
    collide();
    // Comes after collide, so kill rules that look at `hit` see the hits of this same step.
    displayList.expireAll();
    PELLVIK_ASSERT(listsAreSound());
}

bool Scene::listsAreSound() const {
    if (!displayList.linksAreSound() || !pending.linksAreSound() || !members.linksAreSound()) return false;
    for (const auto& row : kindGroupTable)
        for (const ObjectList& list : row)
            if (!list.linksAreSound()) return false;
    return true;
}

void Scene::render() {
    displayList.sortByDepth();
    FrameImage* frame = frameImage();
    if (!frame) {
        displayList.drawAll();
        return;
    }
    const ChangeTracker::Changes changed = changes.compare(displayList, *frame);
    if (changed.whole) {
        displayList.drawAll();
        frame->markContentChanged();
    } else if (changed.count > 0) {
        for (int32_t a = 0; a < changed.count; ++a) {
            const PixelRect& area = changed.areas[a];
            frame->setDrawClip(area);
            const int32_t cover = findCover(area, *frame);
            for (int32_t i = 0; i < changes.tracedCount(); ++i) {
                // The cover has to fill its own columns, so the holes end just before it draws.
                if (i == cover) frame->clearDrawHoles();
                if (changes.tracedArea(i).overlaps(area)) changes.tracedObject(i)->draw();
            }
            frame->clearDrawHoles();
        }
        // Lifted after the last area, or later drawing into the frame would stay clipped to it.
        frame->clearDrawClip();
        frame->markContentChanged(changed.areas, changed.count);
    }
    changes.finish(*frame);
}

// The last object drawn in `area` whose draw covers part of what lies below it
// (DrawTrace::cover), or -1; until it is drawn, blits into `frame` leave its covered
// columns alone.
int32_t Scene::findCover(const PixelRect& area, FrameImage& frame) {
    // Searches from the front backwards and sets the holes for the first match, which render must
    // clear again.
    for (int32_t i = changes.tracedCount() - 1; i >= 0; --i) {
        int32_t x = 0, y = 0;
        const Image* cover = changes.tracedCover(i, x, y);
        if (!cover || !changes.tracedArea(i).overlaps(area)) continue;
        frame.setDrawHoles(cover->coveredRows(), cover->height(), x, y);
        return i;
    }
    return -1;
}

void Scene::hold(int32_t steps) {
    held = true;
    holdCount = steps;
}

DisplayObject* Scene::firstOf(int32_t kind, int32_t group) {
    if (kind < 0 || kind >= KindCount || group < 0 || group >= GroupCount) return nullptr;
    // Moves that list's cursor, so a walk in progress on it loses its place.
    return kindGroupTable[kind][group].first();
}

bool Scene::setCollision(int32_t groupA, int32_t groupB, bool collide) {
    if (groupA < 0 || groupA >= GroupCount || groupB < 0 || groupB >= GroupCount) return false;
    // Groups 5 and 2 in either order give entry 2, bit 5.
    const int32_t low = groupA < groupB ? groupA : groupB;
    const int32_t high = groupA < groupB ? groupB : groupA;
    if (collide)
        collisionMatrix[low] |= 1u << high;
    else
        collisionMatrix[low] &= ~(1u << high);
    return true;
}

void Scene::collide() {
    ObjectList* sprites = kindGroupTable[DisplayObject::KindSprite];
    for (int32_t i = 0; i < GroupCount; ++i) {
        // Bits beyond group 15 name no group: they are ignored.
        uint32_t wanted = (collisionMatrix[i] & GroupBits) >> i;
        // Entry 2 with bits 2 and 5 is 0x24, shifted to 0x9: j is 2 at the first set bit and 5 at
        // the second. Bits below i fall away in the shift.
        for (int32_t j = i; wanted != 0; wanted >>= 1, ++j) {
            if (!(wanted & 1u)) continue;
            ObjectList& row = sprites[i];
            for (DisplayObject* object = row.first(); object; object = row.next())
                if (auto* sprite = dynamic_cast<Sprite*>(object)) collideWithGroup(sprite, j);
        }
    }
}

void Scene::collideWithGroup(Sprite* rSprite, int32_t group) {
    ObjectList& list = kindGroupTable[DisplayObject::KindSprite][group];
    // When a group is tested against itself, collide is walking this same list. Each touching pair
    // is then met from both sides.
    list.saveCursor();
    for (DisplayObject* object = list.first(); object; object = list.next()) {
        auto* p = dynamic_cast<Sprite*>(object);
        // Read anew for each partner, so a sprite made uncollidable by onCollision drops out of
        // the rest of the pass.
        if (!p || p == rSprite || !p->collidable || !rSprite->collidable) continue;
        if (!Collision::pairCollides(*p, *rSprite)) continue;
        p->hit = true;
        p->onCollision(rSprite);
        rSprite->hit = true;
        rSprite->onCollision(p);
    }
    list.restoreCursor();
}
