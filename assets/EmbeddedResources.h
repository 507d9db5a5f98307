#pragma once
#include <cstdint>

// Data resources linked into the program where the operating system has no module
// resources (Linux, the scripted platform). The Windows program carries the same data
// as RCDATA in its resource section instead.
struct EmbeddedResource {
    int id;               // resource number, e.g. 272 for the data archive
    const char* name;     // resource name, or null for a resource known only by number
    const uint8_t* data;  // bytes, valid for the life of the process
    int32_t size;
};

// The table of embedded resources; *count receives the number of entries.
const EmbeddedResource* embeddedResources(int32_t* count);
