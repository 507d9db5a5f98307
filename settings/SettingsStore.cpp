/*
 * Turns typed reads and writes into byte transfers on a single backend, which open obtains and the
 * destructor closes. Reads and writes check isOpen and their pointers first, so a store that
 * failed to open just gives the missing-value result. Integers are packed low byte first by hand
 * in both directions, so the stored form does not depend on the machine's byte order.
 */
#include "settings/SettingsStore.h"

#include <cstring>

#include "platform/Services.h"

SettingsStore::~SettingsStore() {
    if (key) key->close();
}

bool SettingsStore::open(const char* keyPath) {
    // The old key goes before any check, so a failed open leaves the store closed, not on the
    // previous key.
    if (key) key->close();
    key.reset();
    if (keyPath == nullptr || !services().newSettingsBackend) return false;
    std::unique_ptr<SettingsBackend> backend = services().newSettingsBackend();
    if (!backend || !backend->open(keyPath)) return false;
    key = std::move(backend);
    return true;
}

bool SettingsStore::isOpen() const { return key && key->isOpen(); }

uint32_t SettingsStore::readInt(const char* name) {
    if (!isOpen() || name == nullptr) return 0;
    uint8_t data[sizeof(uint32_t)] = {};
    uint32_t size = sizeof(data);
    if (!key->readValue(name, data, &size)) return 0;
    // Registry dwords are little-endian on every platform that stores them.
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

const char* SettingsStore::readString(const char* name) {
    if (!isOpen() || name == nullptr) return nullptr;
    uint32_t size = TextBufferSize;
    if (!key->readValue(name, reinterpret_cast<uint8_t*>(textBuffer), &size)) return nullptr;
    // A value of exactly 1024 bytes still passes: its terminator lands in the buffer's extra byte,
    // at index 1024.
    if (size > TextBufferSize) return nullptr;
    textBuffer[size] = '\0';
    return textBuffer;
}

bool SettingsStore::readBinary(const char* name, uint8_t* data, uint32_t size) {
    if (!isOpen() || name == nullptr || data == nullptr) return false;
    // Read into a local buffer first, so a value of the wrong length never reaches `data`.
    uint8_t buffer[TextBufferSize] = {};
    uint32_t stored = sizeof(buffer);
    if (!key->readValue(name, buffer, &stored) || stored != size) return false;
    std::memcpy(data, buffer, size);
    return true;
}

bool SettingsStore::writeInt(const char* name, uint32_t value) {
    if (!isOpen() || name == nullptr) return false;
    const uint8_t data[sizeof(uint32_t)] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                            static_cast<uint8_t>(value >> 16),
                                            static_cast<uint8_t>(value >> 24)};
    return key->writeValue(name, SettingsBackend::Type::Dword, data, sizeof(data));
}

bool SettingsStore::writeString(const char* name, const char* text) {
    if (!isOpen() || name == nullptr || text == nullptr) return false;
    const auto size = static_cast<uint32_t>(std::strlen(text) + 1);
    return key->writeValue(name, SettingsBackend::Type::String, reinterpret_cast<const uint8_t*>(text), size);
}
