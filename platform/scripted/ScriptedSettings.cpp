/*
 * Gives one backend's view of the shared hive: open picks the key, and reads and writes then go to
 * that key until close.
 */
#include "platform/scripted/ScriptedSettings.h"

#include <cstring>

ScriptedSettings::~ScriptedSettings() { close(); }

bool ScriptedSettings::open(const char* keyPath) {
    // Closing first means a failed open leaves nothing open, and reopening counts the earlier
    // key's close.
    close();
    if (keyPath == nullptr || hive.failOpen) return false;
    path = keyPath;
    hive.keys[path];  // opening creates the key
    opened = true;
    ++hive.opens;
    return true;
}

void ScriptedSettings::close() {
    if (!opened) return;
    opened = false;
    ++hive.closes;
}

bool ScriptedSettings::readValue(const char* name, uint8_t* data, uint32_t* size) {
    if (!opened || name == nullptr || size == nullptr) return false;
    const ScriptedSettingsHive::Value* value = hive.find(path, name);
    // On entry size is the buffer's capacity: a 4-byte value with size 3 fails and leaves size
    // unchanged. On success it becomes the value's length.
    if (value == nullptr || value->data.size() > *size) return false;
    if (!value->data.empty()) std::memcpy(data, value->data.data(), value->data.size());
    *size = static_cast<uint32_t>(value->data.size());
    return true;
}

bool ScriptedSettings::writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) {
    if (!opened || name == nullptr || hive.failWrites) return false;
    hive.put(path, name, type, std::vector<uint8_t>(data, data + size));
    return true;
}
