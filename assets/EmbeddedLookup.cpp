/*
 * Serves both lookups, by name and by number, with one linear scan of the embedded table; they
 * differ only in the test they pass in.
 */
#include "assets/EmbeddedResources.h"

#include "platform/Resources.h"

namespace {

template <typename Matches>
bool find(Matches matches, const uint8_t** data, int32_t* size) {
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    // The first matching entry wins. Without a match neither output is written, so callers must
    // check the result before using them.
    for (int32_t i = 0; table && i < count; ++i) {
        if (!matches(table[i])) continue;
        if (data) *data = table[i].data;
        if (size) *size = table[i].size;
        return true;
    }
    return false;
}

}  // namespace

bool findEmbeddedNamed(const char* name, const uint8_t** data, int32_t* size) {
    if (!name) return false;
    return find([name](const EmbeddedResource& entry) { return sameResourceName(entry.name, name); }, data,
                size);
}

bool findEmbeddedNumbered(int id, const uint8_t** data, int32_t* size) {
    return find([id](const EmbeddedResource& entry) { return entry.id == id; }, data, size);
}
