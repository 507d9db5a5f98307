/*
 * Checks a doubly linked list of display objects that has sentinel nodes at both ends, one
 * built-in cursor and a reference count on the objects it holds. The tests hand their probe
 * objects to lists and never delete them. A shared counter shows when a list does, which is when
 * an object's last node goes, whichever list that node was in. Walking with first() and next()
 * moves the same cursor that insertions and removals work from, so the order of calls matters
 * throughout.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/ObjectList.h"
#include "platform/DebugAssert.h"
#include "tests/engine/EngineFixtures.h"

namespace {

// Walks with the list's own cursor and so loses the caller's place: check current() before calling
// this.
std::vector<DisplayObject*> contents(ObjectList& list) {
    std::vector<DisplayObject*> out;
    for (DisplayObject* object = list.first(); object; object = list.next()) out.push_back(object);
    return out;
}

TEST(ObjectListTest, EmptyListHasLinkedSentinelsAndNoCursor) {
    ObjectList list;
    EXPECT_EQ(list.head->next, list.tail);
    EXPECT_EQ(list.tail->prev, list.head);
    // The tail links to itself, so a step forward from it stays on a node, while the head has
    // nothing before it.
    EXPECT_EQ(list.tail->next, list.tail);
    EXPECT_EQ(list.head->prev, nullptr);
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_FALSE(list.advance());
    EXPECT_EQ(list.removeCurrent(), nullptr);
}

TEST(ObjectListTest, ObjectHeldByTwoListsSurvivesOneClear) {
    int deletions = 0;
    auto* shared = new ProbeObject(0, &deletions);
    auto* single = new ProbeObject(0, &deletions);
    ObjectList a, b;
    a.append(shared);
    a.append(single);
    b.append(shared);
    EXPECT_EQ(shared->listRefs, 2);

    // Takes one reference from each object: `shared` drops from 2 to 1 and stays, `single` drops
    // from 1 to 0 and is deleted.
    a.clear();
    EXPECT_EQ(deletions, 1);  // `single` only
    EXPECT_EQ(shared->listRefs, 1);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.cursor, nullptr);

    b.clear();
    EXPECT_EQ(deletions, 2);
}

TEST(ObjectListTest, ObjectHeldTwiceByOneListIsDeletedWithItsLastNode) {
    int deletions = 0;
    auto* object = new ProbeObject(0, &deletions);
    ObjectList list;
    list.append(object);
    list.append(object);
    // append() left the cursor on the second node. Starting from the first lets the removal show
    // the cursor moving on to the node that follows.
    list.rewind();
    EXPECT_EQ(list.removeCurrent(), object);  // still held by the second node
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(list.current(), object);
    // Null stands for a deleted object here, but an empty list returns it too, so a caller can't
    // tell the two apart by the result.
    EXPECT_EQ(list.removeCurrent(), nullptr);  // deleted
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.cursor, nullptr);
}

TEST(ObjectListTest, DestructionDeletesWhatOnlyItHeld) {
    // Declared before the lists so that it outlives them: `outer` still deletes `kept`, and counts
    // it, as the test ends.
    int deletions = 0;
    auto* kept = new ProbeObject(0, &deletions);
    ObjectList outer;
    outer.append(kept);
    {
        ObjectList inner;
        inner.append(kept);
        inner.append(new ProbeObject(0, &deletions));
    }
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(kept->listRefs, 1);
}

TEST(ObjectListTest, InsertionsKeepOrderAndCursorAsDocumented) {
    auto *a = new ProbeObject, *b = new ProbeObject, *c = new ProbeObject, *d = new ProbeObject,
         *e = new ProbeObject;
    ObjectList list;
    list.append(b);        // b, cursor b
    list.insertBefore(a);  // a b, cursor stays on b
    EXPECT_EQ(list.current(), b);
    list.insertAfter(d);  // a b d, cursor b
    EXPECT_EQ(list.current(), b);
    list.append(e);  // a b d e, cursor e
    EXPECT_EQ(list.current(), e);
    list.rewind();
    list.advance();
    list.advance();        // cursor d
    list.insertBefore(c);  // a b c d e
    EXPECT_EQ(contents(list), (std::vector<DisplayObject*>{a, b, c, d, e}));
    EXPECT_EQ(list.count, 5);

    // Without a cursor both inserts go to the front.
    auto *f = new ProbeObject, *g = new ProbeObject;
    // Running past the last node leaves the list with no cursor.
    while (list.advance()) {}
    list.insertAfter(f);
    // With no cursor to keep, the inserted node becomes the current one, so the cursor has to be
    // run off the end again before the next case.
    EXPECT_EQ(list.current(), f);
    while (list.advance()) {}
    list.insertBefore(g);
    EXPECT_EQ(list.first(), g);
}

TEST(ObjectListTest, RemoveDeadEmptiesAListOfDeadObjects) {
    int deletions = 0;
    ObjectList list;
    for (int i = 0; i < 4; ++i) {
        auto* object = new ProbeObject(0, &deletions);
        object->dead = true;
        list.append(object);
    }
    EXPECT_EQ(list.removeDead(), 4);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(list.head->next, list.tail);
    EXPECT_EQ(list.tail->prev, list.head);
}

TEST(ObjectListTest, RemoveDeadKeepsTheLivingInOrder) {
    int deletions = 0;
    ObjectList list;
    std::vector<DisplayObject*> living;
    for (int i = 0; i < 6; ++i) {
        auto* object = new ProbeObject(0, &deletions);
        // Objects 0, 2 and 4 are dead, so removals happen at the front and between survivors 1, 3
        // and 5.
        object->dead = i % 2 == 0;
        if (!object->dead) living.push_back(object);
        list.append(object);
    }
    EXPECT_EQ(list.removeDead(), 3);
    EXPECT_EQ(contents(list), living);
    EXPECT_EQ(list.removeDead(), 0);
    EXPECT_EQ(deletions, 3);
}

TEST(ObjectListTest, InsertByDepthPutsANewcomerBeforeItsEquals) {
    ObjectList list;
    auto* far = new ProbeObject(100);
    auto* firstMid = new ProbeObject(50);
    auto* secondMid = new ProbeObject(50);
    auto* near = new ProbeObject(-3);
    list.insertByDepth(firstMid);
    list.insertByDepth(near);
    list.insertByDepth(far);
    // Larger depths come first. This second 50 lands behind the 100 but ahead of the 50 already
    // there, unlike sortByDepth(), which keeps equals in their existing order.
    list.insertByDepth(secondMid);
    EXPECT_EQ(contents(list), (std::vector<DisplayObject*>{far, secondMid, firstMid, near}));
}

TEST(ObjectListTest, SortByDepthIsStableAndFindsMovedObjects) {
    ObjectList list;
    std::vector<ProbeObject*> objects;
    for (float z : {90.0f, 50.0f, 50.0f, 50.0f, 10.0f}) {
        objects.push_back(new ProbeObject(z));
        list.append(objects.back());
    }
    // The last moves to the back, the first to the front; the equals keep their order.
    objects[4]->setPosition(0, 0, 200);
    objects[0]->setPosition(0, 0, 0);
    list.sortByDepth();
    EXPECT_EQ(contents(list),
              (std::vector<DisplayObject*>{objects[4], objects[1], objects[2], objects[3], objects[0]}));
    // contents() follows only the forward links, so the backward ones are checked here at both
    // ends.
    EXPECT_EQ(list.tail->prev->item, objects[0]);
    EXPECT_EQ(list.head->next->prev, list.head);
}

TEST(ObjectListTest, SavedCursorLetsANestedWalkReturn) {
    ObjectList list;
    std::vector<ProbeObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(new ProbeObject(0));
        list.append(objects.back());
    }
    int pairs = 0;
    for (DisplayObject* outer = list.first(); outer; outer = list.next()) {
        // The inner walk uses the same cursor and runs it off the end. Without the save and
        // restore the outer walk would lose its place after one round.
        list.saveCursor();
        for (DisplayObject* inner = list.first(); inner; inner = list.next()) ++pairs;
        list.restoreCursor();
        EXPECT_EQ(list.current(), outer);
    }
    EXPECT_EQ(pairs, 9);
}

TEST(ObjectListTest, DrawAllSkipsDeadObjectsAndUpdateAllMovesEach) {
    std::vector<int> drawn;
    ObjectList list;
    for (int i = 0; i < 3; ++i) {
        auto* object = new ProbeObject(0, nullptr, &drawn, i);
        object->dead = i == 1;
        list.append(object);
    }
    list.drawAll();
    EXPECT_EQ(drawn, (std::vector<int>{0, 2}));
    list.updateAll();
    for (DisplayObject* object = list.first(); object; object = list.next())
        EXPECT_EQ(static_cast<ProbeObject*>(object)->moves, 1);
}

}  // namespace

// The debug check of the scene lists: sound through every change, and each kind of break
// seen.
TEST(ObjectListTest, LinkCheckHoldsThroughChangesAndSeesEachBreak) {
    int deletions = 0;
    ObjectList list;
    EXPECT_TRUE(list.linksAreSound());
    // Each new depth is the largest so far and goes to the front, giving 3, 2, 1, 0. The removal
    // below then takes depth 2, from between two neighbours.
    for (int i = 0; i < 4; ++i) list.insertByDepth(new ProbeObject(float(i), &deletions));
    list.first();
    list.next();
    list.removeCurrent();
    EXPECT_TRUE(list.linksAreSound());

    ++list.count;
    EXPECT_FALSE(list.linksAreSound()) << "a count the nodes do not make";
    // Each break is undone before the next, so that every check sees one fault alone and the list
    // is destroyed with sound links.
    --list.count;
    ObjectList::Node* second = list.head->next->next;
    ObjectList::Node* back = second->prev;
    // The first node still points forward to `second`, which now points back past it to the head.
    second->prev = list.head;
    EXPECT_FALSE(list.linksAreSound()) << "a link that runs one way only";
    second->prev = back;
    ObjectList::Node stray;
    list.cursor = &stray;
    EXPECT_FALSE(list.linksAreSound()) << "a cursor outside the list";
    list.cursor = nullptr;
    EXPECT_TRUE(list.linksAreSound());
}

#ifndef NDEBUG
TEST(ObjectListTest, BrokenInvariantStopsADebugBuild) {
    // The expected text is a regular expression, so each plus sign is escaped, with the backslash
    // doubled for the string literal. The statement runs in a child process, which leaves the test
    // run alive.
    EXPECT_DEATH(PELLVIK_ASSERT(1 + 1 == 3), "invariant broken: 1 \\+ 1 == 3");
}
#endif
