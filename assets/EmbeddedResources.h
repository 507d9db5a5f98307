#pragma once
#include <cstdint>

// Data resources linked into the program where the operating system has no module
// resources (Linux, the web, the scripted platform). The Windows program carries the
// same data as RCDATA in its resource section instead.
struct EmbeddedResource {
    int id;               // resource number, e.g. 272 for the data archive
    const char* name;     // resource name, or null for a resource known only by number
    const uint8_t* data;  // bytes, valid for the life of the process
    int32_t size;
};

// The table of embedded resources; *count receives the number of entries. Made by
// EmbedResources.cmake.
const EmbeddedResource* embeddedResources(int32_t* count);

// The one lookup of that table, for every backend that serves it. A match sets *data and
// *size (either may be null) and returns true; no match, a null name or no table
// returns false. Names match by sameResourceName.
bool findEmbeddedNamed(const char* name, const uint8_t** data, int32_t* size);
bool findEmbeddedNumbered(int id, const uint8_t** data, int32_t* size);
