#pragma once
#include <cstdint>

// Read-only data resources built into the program (the RCDATA resources of the
// Windows module; a table linked into the program elsewhere). The bytes stay valid
// for the life of the process and are never freed.
class Resources {
public:
    virtual ~Resources() = default;
    // Resource by name, e.g. "ok.ani". False when there is none.
    virtual bool findNamed(const char* name, const uint8_t** data, int32_t* size) = 0;
    // Resource by integer id, e.g. 272 for the data archive. False when there is none.
    virtual bool findNumbered(int id, const uint8_t** data, int32_t* size) = 0;
};
