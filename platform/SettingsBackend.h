#pragma once
#include <cstdint>

// Storage of named values under a key path such as SOFTWARE\vorra\Fråga_Pellvik
// (Windows Latin-1 bytes, backslash-separated): the registry on Windows, a small file
// per key elsewhere, memory in the scripted backend. One open key per object.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // Opens the key, creating it when it does not exist. False when it cannot be opened.
    virtual bool open(const char* keyPath) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Raw value bytes as stored. `size` is the capacity on entry and the stored byte
    // count on success; false when absent, unreadable or larger than the capacity.
    virtual bool readValue(const char* name, uint8_t* data, uint32_t* size) = 0;
    enum class Type { Dword, String, Binary };
    virtual bool writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) = 0;
};
