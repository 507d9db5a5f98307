/*
 * Passes both lookups, by name and by number, unchanged to the resource table linked into the
 * program.
 */
#include "platform/linux/LinuxResources.h"

#include "assets/EmbeddedResources.h"

bool LinuxResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    return findEmbeddedNamed(name, data, size);
}

bool LinuxResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    return findEmbeddedNumbered(id, data, size);
}
