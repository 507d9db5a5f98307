/*
 * Holds one registry key open between open and close, and reads or writes the identity through it;
 * both fail while no key is open.
 */
#include "platform/win32/Win32IdentityStore.h"

#include <windows.h>

namespace {
HKEY createKey(HKEY root) {
    HKEY key = nullptr;
    char keyClass[] = "classx";
    // Opens the key if it exists, else creates it. Asking for full access makes a read-only root
    // fail here, so open tries the next one.
    LONG result = RegCreateKeyExA(root, Win32IdentityStore::KeyPath, 0, keyClass, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return result == ERROR_SUCCESS ? key : nullptr;
}
}  // namespace

Win32IdentityStore::~Win32IdentityStore() { close(); }

bool Win32IdentityStore::open() {
    close();
    HKEY opened = machineRefused ? nullptr : createKey(HKEY_LOCAL_MACHINE);
    if (!opened) opened = createKey(HKEY_CURRENT_USER);
    key = opened;
    return opened != nullptr;
}

bool Win32IdentityStore::readId(uint8_t id[IdSize]) {
    if (!key) return false;
    BYTE buffer[IdSize] = {};
    DWORD size = IdSize;
    DWORD type = 0;
    if (RegQueryValueExA(static_cast<HKEY>(key), "ID", nullptr, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    // A longer value has already failed the query with ERROR_MORE_DATA; id is written only after
    // both checks.
    if (size != DWORD(IdSize)) return false;  // a shorter value is no identity either
    for (int i = 0; i < IdSize; ++i) id[i] = buffer[i];
    return true;
}

bool Win32IdentityStore::writeId(const uint8_t id[IdSize]) {
    if (!key) return false;
    return RegSetValueExA(static_cast<HKEY>(key), "ID", 0, REG_BINARY, id, IdSize) == ERROR_SUCCESS;
}

void Win32IdentityStore::close() {
    if (key) RegCloseKey(static_cast<HKEY>(key));
    // Lets close run again harmlessly, as from open or the destructor.
    key = nullptr;
}
