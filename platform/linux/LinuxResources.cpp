#include "platform/linux/LinuxResources.h"

#include <strings.h>

#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
#include "assets/EmbeddedResources.h"
#endif

namespace {

#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
bool serve(const EmbeddedResource& resource, const uint8_t** data, int32_t* size)
{
    if (data)
        *data = resource.data;
    if (size)
        *size = resource.size;
    return true;
}
#endif

}  // namespace

bool LinuxResources::findNamed(const char* name, const uint8_t** data, int32_t* size)
{
    if (!name)
        return false;
#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    // Resource names are case-insensitive, as in a Windows module.
    for (int32_t i = 0; i < count; ++i)
        if (table[i].name && strcasecmp(table[i].name, name) == 0)
            return serve(table[i], data, size);
#else
    (void)data;
    (void)size;
#endif
    return false;
}

bool LinuxResources::findNumbered(int id, const uint8_t** data, int32_t* size)
{
#if defined(PELLVIK_HAVE_EMBEDDED_ASSETS)
    int32_t count = 0;
    const EmbeddedResource* table = embeddedResources(&count);
    for (int32_t i = 0; i < count; ++i)
        if (table[i].id == id)
            return serve(table[i], data, size);
#else
    (void)id;
    (void)data;
    (void)size;
#endif
    return false;
}
