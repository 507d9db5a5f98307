/*
 * Looks up embedded resources by name or number with a linear search of the linked table; the
 * first match wins, and its data is handed out by pointer, not copied.
 */
#include "platform/linux/LinuxResources.h"

#include "assets/EmbeddedResources.h"

namespace {

// Either output may be null when the caller has no use for it.
bool serve(const EmbeddedResource& resource, const uint8_t** data, int32_t* size) {
    if (data) *data = resource.data;
    if (size) *size = resource.size;
    return true;
}

}  // namespace

bool LinuxResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    if (!name) return false;
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    for (int32_t i = 0; i < count; ++i)
        if (sameResourceName(table[i].name, name)) return serve(table[i], data, size);
    return false;
}

bool LinuxResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    for (int32_t i = 0; i < count; ++i)
        if (table[i].id == id) return serve(table[i], data, size);
    return false;
}
