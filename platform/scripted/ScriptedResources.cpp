/*
 * Looks a resource up in the maps first and in the embedded table only if nothing matched there,
 * so an added entry hides an embedded one with the same key.
 */
#include "platform/scripted/ScriptedResources.h"

#include <utility>

#include "assets/EmbeddedResources.h"

namespace {
// Hands out a pointer into the map's own vector, without copying. Either output may be null, and
// an entry of zero bytes still counts as found.
bool serve(const std::vector<uint8_t>& bytes, const uint8_t** data, int32_t* size) {
    if (data) *data = bytes.data();
    if (size) *size = int32_t(bytes.size());
    return true;
}
}  // namespace

bool ScriptedResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    ++lookups;
    if (!name) return false;
    // Scans instead of calling named.find, because sameResourceName decides what matches, not the
    // map's exact ordering.
    for (const auto& [entryName, bytes] : named) {
        if (sameResourceName(entryName.c_str(), name)) return serve(bytes, data, size);
    }
    if (useEmbedded) return findEmbeddedNamed(name, data, size);
    return false;
}

bool ScriptedResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    ++lookups;
    auto found = numbered.find(id);
    if (found != numbered.end()) return serve(found->second, data, size);
    if (useEmbedded) return findEmbeddedNumbered(id, data, size);
    return false;
}

void ScriptedResources::addNamed(const std::string& name, std::vector<uint8_t> bytes) {
    named[name] = std::move(bytes);
}

void ScriptedResources::addNumbered(int id, std::vector<uint8_t> bytes) { numbered[id] = std::move(bytes); }

void ScriptedResources::clear() {
    named.clear();
    numbered.clear();
}
