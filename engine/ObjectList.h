#pragma once
#include <cstdint>

class DisplayObject;

// A doubly linked list of display objects with a built-in cursor. Every node that holds
// an object counts one in that object's `listRefs`; the list that brings the count to
// zero deletes the object. The same object may sit in several lists, or twice in one.
//
// Walks use the list's own cursor (first/next), so a walk nested inside another walk of
// the same list must saveCursor before and restoreCursor after.
class ObjectList {
public:
    struct Node {
        Node* prev = nullptr;
        Node* next = nullptr;
        DisplayObject* item = nullptr;
    };

    ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    // clear, then frees the sentinels.
    virtual ~ObjectList();

    // Cursor on the first node, or null when empty.
    void rewind();
    DisplayObject* first();
    DisplayObject* current() const;
    // False when there is no cursor or it ran off the end (the cursor is then null).
    bool advance();
    DisplayObject* next();

    // Before / after the cursor, which stays where it was; with no cursor: insertFront.
    void insertBefore(DisplayObject* object);
    void insertAfter(DisplayObject* object);
    // The cursor is left on the new node.
    void insertFront(DisplayObject* object);
    void append(DisplayObject* object);
    // Before the first object whose z is less than or equal to the newcomer's, else
    // last: the list stays in descending z, a newcomer in front of its equals.
    void insertByDepth(DisplayObject* object);

    // Unlinks the node at the cursor (the cursor moves to the following node, null after
    // the last). Returns the object, or null when there was no cursor or when this was
    // its last list and it has been deleted.
    DisplayObject* removeCurrent();
    // Returns how many it let go of.
    int32_t removeDead();
    // Lets go of every object (deleting those no other list holds); cursor null.
    void clear();

    // The links run both ways between the sentinels, `count` nodes hold an object each,
    // and the cursor is null or on one of them (a saved cursor may be stale until it is
    // restored). Walks the whole list: for debug checks.
    bool linksAreSound() const;

    void saveCursor() { savedCursor = cursor; }
    void restoreCursor() { cursor = savedCursor; }

    // Stable insertion sort into descending z; linear when nothing moved in depth.
    void sortByDepth();
    // move then animate of each object in turn.
    void updateAll();
    void expireAll();
    // draw of every object that is not dead.
    void drawAll();

    Node* cursor = nullptr;
    Node* head = nullptr;
    Node* tail = nullptr;
    Node* savedCursor = nullptr;
    int32_t count = 0;

private:
    void linkBefore(Node* place, DisplayObject* object);
    static void release(DisplayObject* object);
};
