#pragma once
#include "platform/Resources.h"

// Serves the resource table linked into the program (assets/EmbeddedResources.h). A
// build without that table serves nothing: every lookup reports no resource.
class LinuxResources : public Resources {
public:
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override;
    bool findNumbered(int id, const uint8_t** data, int32_t* size) override;
};
