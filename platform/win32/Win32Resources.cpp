/*
 * Finds RCDATA resources in the running program's module, by name or by number, and hands out
 * pointers straight into the loaded image. Nothing is copied, so callers must neither free nor
 * change the bytes.
 */
#include "platform/win32/Win32Resources.h"

#include <windows.h>

#include <string>

#include "platform/win32/Win32Text.h"

namespace {

// The outputs are set only once every step has succeeded.
bool lockResource(const wchar_t* name, const uint8_t** data, int32_t* size) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, name, RT_RCDATA);
    if (!info) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return false;
    const void* bytes = LockResource(loaded);
    if (!bytes) return false;
    *data = static_cast<const uint8_t*>(bytes);
    *size = int32_t(SizeofResource(module, info));
    return true;
}

}  // namespace

bool Win32Resources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    if (!name || !*name || !data || !size) return false;
    // Resource names are stored upper case; FindResourceW compares without case.
    std::wstring wide = Win32Text::toWide(name);
    return lockResource(wide.c_str(), data, size);
}

bool Win32Resources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    // MAKEINTRESOURCEW holds 16 bits, so 0x10000 would be cut to 0.
    if (id <= 0 || id > 0xFFFF || !data || !size) return false;
    return lockResource(MAKEINTRESOURCEW(id), data, size);
}
