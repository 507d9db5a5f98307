/*
 * Checks linked lists of display objects against their own bookkeeping. addList verifies the links
 * of one list and tallies its objects in holdings, addScene passes it the lists of a scene and
 * then looks at the depth order, and finish compares the tallies with what the objects themselves
 * recorded. Tallies and problems build up across calls, so lists that share objects belong in the
 * same audit.
 */
#include "tests/reliability/SceneAudit.h"

#include "engine/DisplayObject.h"
#include "engine/ObjectList.h"
#include "engine/Scene.h"

namespace {
// Far more nodes than any screen has: a walk that gets here is caught in a cycle.
constexpr int WalkLimit = 100000;
}  // namespace

void SceneAudit::addList(const ObjectList& list, const std::string& name) {
    // The tail sentinel points to itself, so a step past the end stays on the tail instead of
    // reaching null.
    if (!list.head || !list.tail || list.head->prev != nullptr || list.tail->next != list.tail) {
        problems.push_back(name + ": broken sentinels");
        return;
    }
    int nodes = 0;
    const ObjectList::Node* previous = list.head;
    for (const ObjectList::Node* node = list.head->next; node != list.tail; node = node->next) {
        // The null test has to come first, because the back link is read through node.
        if (node == nullptr || node->prev != previous || ++nodes > WalkLimit) {
            problems.push_back(name + ": broken links");
            return;
        }
        if (node->item == nullptr) {
            problems.push_back(name + ": node without an object");
        } else {
            // An object that sits twice in one list counts twice.
            ++holdings[node->item];
        }
        previous = node;
    }
    if (list.tail->prev != previous) problems.push_back(name + ": tail not linked to the last node");
    if (nodes != list.count) {
        problems.push_back(name + ": count " + std::to_string(list.count) + " but " + std::to_string(nodes) +
                           " nodes");
    }
}

void SceneAudit::addScene(const Scene& scene, const std::string& name) {
    addList(scene.displayList, name + ".displayList");
    addList(scene.members, name + ".members");
    addList(scene.pending, name + ".pending");
    for (int kind = 0; kind < Scene::KindCount; ++kind) {
        for (int group = 0; group < Scene::GroupCount; ++group) {
            addList(scene.kindGroupTable[kind][group],
                    name + ".table[" + std::to_string(kind) + "][" + std::to_string(group) + "]");
        }
    }
    // The display list after a render: back to front.
    float previousZ = 0;
    bool first = true;
    for (const ObjectList::Node* node = scene.displayList.head->next;
         node && node != scene.displayList.tail && node->item; node = node->next) {
        // Equal depths pass: 5, 5, 3 is in order, 3, 5 is not.
        if (!first && node->item->position.z > previousZ) {
            problems.push_back(name + ".displayList: not in descending z");
            break;
        }
        previousZ = node->item->position.z;
        first = false;
    }
}

void SceneAudit::finish() {
    for (const auto& [object, held] : holdings) {
        // A list left out of the audit shows up here as listRefs higher than held.
        if (object->listRefs != held) {
            problems.push_back("object with listRefs " + std::to_string(object->listRefs) + " held by " +
                               std::to_string(held) + " nodes");
        }
    }
}
