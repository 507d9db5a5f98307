#pragma once
#include <cstdint>

// Lookups in the program's linked-in resource table (assets/EmbeddedResources.h), for
// the scripted resources when the build carries that table.
bool findEmbeddedNamed(const char* name, const uint8_t** data, int32_t* size);
bool findEmbeddedNumbered(int id, const uint8_t** data, int32_t* size);
