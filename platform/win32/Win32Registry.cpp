/*
 * Keeps one registry key open at a time and moves values between it and the caller's byte buffers.
 * open() settles which root the key lives under; reads and writes then use that handle until
 * close(), and fail while no key is open. Binary and number values pass through byte for byte,
 * while texts change between one byte per character in the program and two in the registry, so
 * their sizes differ on the two sides.
 */
#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Text.h"

namespace {

HKEY createKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    wchar_t keyClass[] = L"REG_DWORD";
    LONG result = RegCreateKeyExW(root, path.c_str(), 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr);
    return result == ERROR_SUCCESS ? key : nullptr;
}

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

Win32Registry::~Win32Registry() { close(); }

bool Win32Registry::open(const char* keyPath) {
    close();
    if (!keyPath || !*keyPath) return false;
    std::wstring path = Win32Text::toWide(keyPath);
    HKEY opened = machineRefused ? nullptr : createKey(HKEY_LOCAL_MACHINE, path);
    // The root is set ahead of the outcome and corrected below: User when the machine key could
    // not be had, None when both failed.
    openRoot = Root::Machine;
    if (!opened) {
        opened = createKey(HKEY_CURRENT_USER, path);
        openRoot = Root::User;
    }
    if (!opened) openRoot = Root::None;
    key = opened;
    return opened != nullptr;
}

void Win32Registry::close() {
    if (key) RegCloseKey(static_cast<HKEY>(key));
    key = nullptr;
    openRoot = Root::None;
}

// On entry *size is the room in data, on success the bytes written. On failure *size keeps its old
// value. A null data is accepted only with a size of 0.
bool Win32Registry::readValue(const char* name, uint8_t* data, uint32_t* size) {
    if (!key || !name || !size || (!data && *size)) return false;
    std::wstring valueName = Win32Text::toWide(name);
    DWORD type = 0;
    DWORD stored = 0;
    // Without a buffer this call gives just the type and stored size, which decide how the value
    // is read.
    if (RegQueryValueExW(static_cast<HKEY>(key), valueName.c_str(), nullptr, &type, nullptr, &stored) !=
        ERROR_SUCCESS)
        return false;
    // Texts branch off before the size check because they shrink: "abc" stored with its terminator
    // takes 8 bytes but needs only 4 in data.
    if (isText(type)) return readText(valueName.c_str(), stored, data, size);
    if (stored > *size) return false;
    DWORD length = *size;
    if (RegQueryValueExW(static_cast<HKEY>(key), valueName.c_str(), nullptr, nullptr, data, &length) !=
        ERROR_SUCCESS)
        return false;
    *size = length;
    return true;
}

bool Win32Registry::readText(const wchar_t* name, uint32_t storedBytes, uint8_t* data, uint32_t* size) {
    // One Latin-1 byte per UTF-16 unit; an odd last byte is no whole unit and is dropped.
    std::vector<wchar_t> units(storedBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD length = DWORD(units.size() * sizeof(wchar_t));
    // The spare unit leaves room for an odd last byte: 7 stored bytes get 4 units, 8 bytes, and
    // count as 3 whole units.
    if (RegQueryValueExW(static_cast<HKEY>(key), name, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(units.data()), &length) != ERROR_SUCCESS)
        return false;
    size_t count = length / sizeof(wchar_t);
    if (count > *size) return false;
    std::string text = Win32Text::toCp1252(units.data(), count);
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(text[i]);
    *size = uint32_t(count);
    return true;
}

bool Win32Registry::writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) {
    if (!key || !name || (!data && size)) return false;
    std::wstring valueName = Win32Text::toWide(name);
    HKEY handle = static_cast<HKEY>(key);
    if (type == Type::String) {
        // A terminator is stored only if size counts it: "ab" with size 2 writes 4 bytes, with
        // size 3 it writes 6.
        std::wstring text = Win32Text::toWide(reinterpret_cast<const char*>(data), size);
        return RegSetValueExW(handle, valueName.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.data()),
                              DWORD(text.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    DWORD registryType = type == Type::Dword ? REG_DWORD : REG_BINARY;
    return RegSetValueExW(handle, valueName.c_str(), 0, registryType, data, size) == ERROR_SUCCESS;
}
