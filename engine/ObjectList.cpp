/*
 * Links display objects between two sentinel nodes, so linking and unlinking need no special case
 * at either end. Insertions all pass through linkBefore, which counts the new node in the object's
 * listRefs; removals hand that count back through release. Most walks move the one shared cursor,
 * while sortByDepth, clear and linksAreSound step through the nodes themselves and leave no walk
 * position behind.
 */
#include "engine/ObjectList.h"
#include "engine/DisplayObject.h"

ObjectList::ObjectList() : head(new Node), tail(new Node) {
    head->next = tail;
    tail->prev = head;
    // A step from the tail stays on the tail, which advance takes for the end.
    tail->next = tail;
}

ObjectList::~ObjectList() {
    // clear still reads and relinks both sentinels, so they are freed after it.
    clear();
    delete head;
    delete tail;
}

void ObjectList::rewind() { cursor = count == 0 ? nullptr : head->next; }

DisplayObject* ObjectList::first() {
    rewind();
    return current();
}

DisplayObject* ObjectList::current() const { return cursor ? cursor->item : nullptr; }

bool ObjectList::advance() {
    if (!cursor) return false;
    cursor = cursor->next;
    if (cursor == tail) {
        cursor = nullptr;
        return false;
    }
    return true;
}

DisplayObject* ObjectList::next() {
    advance();
    return current();
}

// `place` may be the tail but not the head, whose prev is null.
void ObjectList::linkBefore(Node* place, DisplayObject* object) {
    Node* node = new Node;
    node->item = object;
    node->prev = place->prev;
    node->next = place;
    // Has to run while place->prev is still the old neighbour; the next line overwrites it.
    place->prev->next = node;
    place->prev = node;
    ++count;
    ++object->listRefs;
}

void ObjectList::insertBefore(DisplayObject* object) {
    if (!cursor) {
        insertFront(object);
        return;
    }
    linkBefore(cursor, object);
}

void ObjectList::insertAfter(DisplayObject* object) {
    if (!cursor) {
        insertFront(object);
        return;
    }
    // With the cursor on the last node, cursor->next is the tail, so this appends.
    linkBefore(cursor->next, object);
}

void ObjectList::insertFront(DisplayObject* object) {
    linkBefore(head->next, object);
    cursor = head->next;
}

void ObjectList::append(DisplayObject* object) {
    linkBefore(tail, object);
    cursor = tail->prev;
}

void ObjectList::insertByDepth(DisplayObject* object) {
    const float z = object->position.z;
    // Among depths 5, 2, -1 a newcomer of depth 2 stops at the old 2, giving 5, new, 2, -1. The
    // search moves the shared cursor.
    for (DisplayObject* other = first(); other; other = next()) {
        if (other->position.z <= z) {
            insertBefore(object);
            return;
        }
    }
    append(object);
}

void ObjectList::release(DisplayObject* object) {
    if (--object->listRefs == 0) delete object;
}

DisplayObject* ObjectList::removeCurrent() {
    if (!cursor) return nullptr;
    Node* node = cursor;
    DisplayObject* object = node->item;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    cursor = node->next == tail ? nullptr : node->next;
    // Keeps a later restoreCursor from returning to the node freed below.
    if (savedCursor == node) savedCursor = cursor;
    delete node;
    --count;
    // Read before release, which may delete the object.
    const bool lastHolder = object->listRefs == 1;
    release(object);
    return lastHolder ? nullptr : object;
}

int32_t ObjectList::removeDead() {
    int32_t removed = 0;
    rewind();
    while (cursor) {
        if (cursor->item->dead) {
            // removeCurrent has already stepped to the following node; advancing as well would
            // skip one.
            removeCurrent();
            ++removed;
        } else {
            advance();
        }
    }
    return removed;
}

void ObjectList::clear() {
    Node* node = head->next;
    // Unlink everything first: a destructor run by release must find the list empty.
    head->next = tail;
    tail->prev = head;
    count = 0;
    cursor = nullptr;
    savedCursor = nullptr;
    while (node != tail) {
        Node* following = node->next;
        DisplayObject* object = node->item;
        delete node;
        release(object);
        node = following;
    }
}

void ObjectList::sortByDepth() {
    if (count < 2) return;
    // Nodes before `node` are already in order. With 3, 1, 2 the 2 passes the 1, stops behind the
    // 3, and gives 3, 2, 1. The strict comparison keeps equal depths in their old order.
    Node* node = head->next->next;
    while (node != tail) {
        Node* following = node->next;
        const float z = node->item->position.z;
        Node* place = node->prev;
        while (place != head && place->item->position.z < z) place = place->prev;
        if (place != node->prev) {
            // Unlink and relink right after `place`.
            node->prev->next = node->next;
            node->next->prev = node->prev;
            node->prev = place;
            node->next = place->next;
            place->next->prev = node;
            place->next = node;
        }
        node = following;
    }
}

void ObjectList::updateAll() {
    for (DisplayObject* object = first(); object; object = next()) {
        object->move();
        object->animate();
    }
}

void ObjectList::expireAll() {
    for (DisplayObject* object = first(); object; object = next()) object->expire();
}

void ObjectList::drawAll() {
    for (DisplayObject* object = first(); object; object = next())
        if (!object->dead) object->draw();
}

bool ObjectList::linksAreSound() const {
    if (!head || !tail || head->prev) return false;
    bool cursorFound = cursor == nullptr;
    int32_t nodes = 0;
    for (const Node* node = head; node != tail; node = node->next) {
        // Checking prev also makes the walk end: a loop would enter some node from a second
        // neighbour, and its prev can match just one.
        if (!node->next || node->next->prev != node) return false;
        if (node == head) continue;
        if (!node->item || node->item->listRefs <= 0) return false;
        cursorFound = cursorFound || node == cursor;
        ++nodes;
    }
    return nodes == count && cursorFound;
}
