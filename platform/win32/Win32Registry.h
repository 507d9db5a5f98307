#pragma once
#include "platform/SettingsBackend.h"

// A settings key in the registry. open() creates or opens the key under
// HKEY_LOCAL_MACHINE (class "REG_DWORD", non-volatile, full access); a normal user may
// not write there on current Windows, so when that fails the same path under
// HKEY_CURRENT_USER is used instead.
//
// Key paths, value names and string values are Windows Latin-1 inside the program and
// UTF-16 in the registry, so the key and its texts read the same on every system code
// page. A string reads back as the Latin-1 bytes of its UTF-16 units, terminator
// included only when one was stored.
class Win32Registry : public SettingsBackend {
public:
    enum class Root { None, Machine, User };

    Win32Registry() = default;
    ~Win32Registry() override;
    Win32Registry(const Win32Registry&) = delete;
    Win32Registry& operator=(const Win32Registry&) = delete;

    bool open(const char* keyPath) override;
    void close() override;
    bool isOpen() const override { return key != nullptr; }
    bool readValue(const char* name, uint8_t* data, uint32_t* size) override;
    bool writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) override;

    // Which root the open key lives under.
    Root root() const { return openRoot; }
    // Test hook: behave as a user who may not create or write keys under
    // HKEY_LOCAL_MACHINE.
    void refuseMachineKeyForTests() { machineRefused = true; }

private:
    bool readText(const wchar_t* name, uint32_t storedBytes, uint8_t* data, uint32_t* size);

    void* key = nullptr;  // the open HKEY
    Root openRoot = Root::None;
    bool machineRefused = false;
};
