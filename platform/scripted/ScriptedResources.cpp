#include "platform/scripted/ScriptedResources.h"

#include <utility>

#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
#include "platform/scripted/ScriptedEmbedded.h"
#endif

namespace {
bool serve(const std::vector<uint8_t>& bytes, const uint8_t** data, int32_t* size) {
    if (data) *data = bytes.data();
    if (size) *size = int32_t(bytes.size());
    return true;
}
}  // namespace

bool ScriptedResources::hasEmbedded() {
#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
    return true;
#else
    return false;
#endif
}

bool ScriptedResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    ++lookups;
    if (!name) return false;
    for (const auto& [entryName, bytes] : named) {
        if (sameResourceName(entryName.c_str(), name)) return serve(bytes, data, size);
    }
#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
    if (useEmbedded) return findEmbeddedNamed(name, data, size);
#endif
    return false;
}

bool ScriptedResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    ++lookups;
    auto found = numbered.find(id);
    if (found != numbered.end()) return serve(found->second, data, size);
#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
    if (useEmbedded) return findEmbeddedNumbered(id, data, size);
#endif
    return false;
}

void ScriptedResources::addNamed(const std::string& name, std::vector<uint8_t> bytes) {
    named[name] = std::move(bytes);
}

void ScriptedResources::addNumbered(int id, std::vector<uint8_t> bytes) {
    numbered[id] = std::move(bytes);
}

void ScriptedResources::clear() {
    named.clear();
    numbered.clear();
}
