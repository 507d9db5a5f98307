#pragma once
#include <map>
#include <string>
#include <vector>

class DisplayObject;
class ObjectList;
class Scene;

// Walks object lists node by node and checks what the lists promise: intact links,
// `count` equal to the nodes, and every object's `listRefs` equal to the number of
// nodes that hold it across all audited lists. Problems are collected as text.
class SceneAudit {
public:
    void addList(const ObjectList& list, const std::string& name);
    // Every list of the scene; the display list must also be in descending z.
    void addScene(const Scene& scene, const std::string& name);
    // Compares each object's listRefs with the holdings seen. Call after the add calls.
    void finish();
    bool holds(const DisplayObject* object) const { return holdings.count(object) != 0; }

    std::vector<std::string> problems;

private:
    std::map<const DisplayObject*, int> holdings;
};
