#pragma once
#include <cstdint>
#include <string>

class BuiltInSettings;
class SettingsStore;

// Where the online features go and how the report is scrambled, as the links, the
// internet binding and the report use it. Taken from the built-in settings (which a
// settings value of the same name overrides) when the shell starts; tests fill it
// directly to point the program at a server on loopback.
struct OnlineSettings {
    static constexpr int KeySize = 8;
    static constexpr uint16_t DefaultReportPort = 80;

    std::string makerWebAddress;    // scheme and host, nothing after it
    std::string serviceWebAddress;  // same form
    std::string reportHost;         // host name only
    uint16_t reportPort = DefaultReportPort;
    uint8_t reportKey[KeySize] = {};  // shared with the report server
    // A silent or unreachable report server gives up after these.
    uint32_t connectTimeoutMs = 10000;
    uint32_t receiveTimeoutMs = 10000;
};

// The built-in values; a report host written "host:port" or a settings value
// "ReportPort" (1 to 65535) chooses another port than 80. `store` may be null.
OnlineSettings onlineSettingsFrom(const BuiltInSettings& builtIn, SettingsStore* store);
