#pragma once
#include <cstdint>

// Read-only data resources built into the program (the RCDATA resources of the
// Windows module; a table linked into the program elsewhere). The bytes stay valid
// for the life of the process and are never freed.
//
// Names compare without regard to ASCII case, as a Windows module's resource names do:
// every backend that matches names itself uses sameResourceName.
class Resources {
public:
    virtual ~Resources() = default;
    // Resource by name, e.g. "ok.ani". False when there is none.
    virtual bool findNamed(const char* name, const uint8_t** data, int32_t* size) = 0;
    // Resource by integer id, e.g. 272 for the data archive. False when there is none.
    virtual bool findNumbered(int id, const uint8_t** data, int32_t* size) = 0;
};

// The one rule for resource names: equal when they differ at most in the case of ASCII
// letters. Null matches nothing.
inline bool sameResourceName(const char* a, const char* b) {
    if (!a || !b) return false;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (; *a && *b; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
    }
    return *a == *b;
}
