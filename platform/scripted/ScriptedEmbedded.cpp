/*
 * Searches the linked-in resource table from the front, by name or by number, so the first of
 * several matching entries wins. A hit hands out the entry's own data pointer, not a copy, and a
 * null out-pointer is skipped, so a caller can ask for just the size.
 */
#include "platform/scripted/ScriptedEmbedded.h"

#include "assets/EmbeddedResources.h"
#include "platform/Resources.h"

namespace {
bool serve(const EmbeddedResource& entry, const uint8_t** data, int32_t* size) {
    if (data) *data = entry.data;
    if (size) *size = entry.size;
    return true;
}
}  // namespace

bool findEmbeddedNamed(const char* name, const uint8_t** data, int32_t* size) {
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    // A null table counts as a plain miss, whatever the count says.
    for (int32_t i = 0; table && i < count; ++i) {
        if (sameResourceName(table[i].name, name)) return serve(table[i], data, size);
    }
    return false;
}

bool findEmbeddedNumbered(int id, const uint8_t** data, int32_t* size) {
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    for (int32_t i = 0; table && i < count; ++i) {
        if (table[i].id == id) return serve(table[i], data, size);
    }
    return false;
}
