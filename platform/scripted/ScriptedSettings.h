#pragma once
#include <string>

#include "platform/SettingsBackend.h"
#include "platform/scripted/ScriptedSettingsHive.h"

// One open key of a ScriptedSettingsHive. Opening creates the key, as the registry does.
class ScriptedSettings : public SettingsBackend {
public:
    explicit ScriptedSettings(ScriptedSettingsHive& hive) : hive(hive) {}
    ~ScriptedSettings() override;

    bool open(const char* keyPath) override;
    void close() override;
    bool isOpen() const override { return opened; }
    bool readValue(const char* name, uint8_t* data, uint32_t* size) override;
    bool writeValue(const char* name, Type type, const uint8_t* data, uint32_t size) override;

private:
    ScriptedSettingsHive& hive;
    std::string path;
    bool opened = false;
};
