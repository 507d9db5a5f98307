#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SettingsBackend.h"

// The scripted settings storage: keys and their values in memory, shared by every
// ScriptedSettings made from it, so a key written and reopened reads back. Tests fill
// and inspect `keys` directly and can make opens or writes fail.
class ScriptedSettingsHive {
public:
    struct Value {
        SettingsBackend::Type type = SettingsBackend::Type::Binary;
        std::vector<uint8_t> data;
    };
    using Key = std::map<std::string, Value>;

    // A factory for services().newSettingsBackend; the hive must outlive its backends.
    std::function<std::unique_ptr<SettingsBackend>()> factory();

    // The value, or null when the key or the value does not exist.
    const Value* find(const std::string& keyPath, const std::string& name) const;
    void put(const std::string& keyPath, const std::string& name, SettingsBackend::Type type,
             std::vector<uint8_t> data);

    std::map<std::string, Key> keys;
    bool failOpen = false;
    bool failWrites = false;
    int opens = 0;
    int closes = 0;
};
