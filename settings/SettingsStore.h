#pragma once
#include <cstdint>
#include <memory>

#include "platform/SettingsBackend.h"

// The few values that survive a restart ("language", "time", "lastLogin"), kept under
// one settings key. One global instance, built before the entry point; the entry opens
// the key once, and the destructor closes it. With no key open every read yields its
// missing-value result (0 or null) and every write fails, silently: the program runs on
// and only forgets.
class SettingsStore {
public:
    // Largest string value readString accepts, in bytes, terminator included if stored.
    static constexpr uint32_t TextBufferSize = 1024;

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    virtual ~SettingsStore();

    // Opens (creating when absent) the key through a backend made by
    // services().newSettingsBackend(). True when the key is open.
    bool open(const char* keyPath);
    bool isOpen() const;

    // The value's 32-bit contents; 0 when no key is open, the value is absent or longer
    // than 4 bytes. The stored type is not examined.
    uint32_t readInt(const char* name);
    // The value's text, valid until the next readString; null when no key is open, the
    // value is absent or longer than TextBufferSize. Terminated after the stored bytes,
    // so a string stored without its terminator reads the same.
    const char* readString(const char* name);
    // Exactly `size` stored bytes into `data`; false otherwise (data untouched).
    bool readBinary(const char* name, uint8_t* data, uint32_t size);

    // Writes a 4-byte dword.
    bool writeInt(const char* name, uint32_t value);
    // Writes a string with its terminator counted.
    bool writeString(const char* name, const char* text);

private:
    std::unique_ptr<SettingsBackend> key;
    // One byte more than the largest accepted value, for the terminator.
    char textBuffer[TextBufferSize + 1] = {};
};
