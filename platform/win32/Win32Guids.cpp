/*
 * Copies a newly made system GUID to the caller's bytes, which stay untouched on failure.
 */
#include "platform/win32/Win32Guids.h"

#include <windows.h>
#include <objbase.h>

#include <cstring>

bool Win32Guids::createGuid(uint8_t out[16]) {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) return false;
    static_assert(sizeof guid == 16);
    std::memcpy(out, &guid, sizeof guid);
    return true;
}
