#pragma once
#include "platform/Resources.h"

// RCDATA resources of the program's own module. Resource memory stays mapped for the
// life of the process, as the interface promises.
class Win32Resources : public Resources {
public:
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override;
    bool findNumbered(int id, const uint8_t** data, int32_t* size) override;
};
