/*
 * Stores values in a map of maps, which the backends made by factory share by reference.
 */
#include "platform/scripted/ScriptedSettingsHive.h"

#include "platform/scripted/ScriptedSettings.h"

std::function<std::unique_ptr<SettingsBackend>()> ScriptedSettingsHive::factory() {
    // The lambda holds a bare this pointer, so the hive must also stay at the same address.
    return [this]() -> std::unique_ptr<SettingsBackend> { return std::make_unique<ScriptedSettings>(*this); };
}

const ScriptedSettingsHive::Value* ScriptedSettingsHive::find(const std::string& keyPath,
                                                              const std::string& name) const {
    auto key = keys.find(keyPath);
    if (key == keys.end()) return nullptr;
    auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
}

void ScriptedSettingsHive::put(const std::string& keyPath, const std::string& name,
                               SettingsBackend::Type type, std::vector<uint8_t> data) {
    // Creates a missing key or value on the way, and replaces both type and data of an existing
    // one.
    keys[keyPath][name] = Value{type, std::move(data)};
}
