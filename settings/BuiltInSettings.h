#pragma once
#include <array>
#include <cstdint>
#include <string>

class SettingsStore;

// The four settings whose values are compiled into the program: the maker's web site,
// the game service's web site, the report server and its scrambling key. A value of
// the same name in the settings store ("MakerWebAddress", "ServiceWebAddress",
// "ReportHost" as strings, "ReportKey" as 8 binary bytes) takes the place of the
// compiled-in one once overrideFrom has read it; malformed values are ignored.
class BuiltInSettings {
public:
    static constexpr size_t ReportKeySize = 8;
    using ReportKeyBytes = std::array<uint8_t, ReportKeySize>;

    BuiltInSettings();

    // Scheme and host, nothing after the host ("http://www.kelvaros.example").
    const char* makerWebAddress() const { return maker.c_str(); }
    // The maker's address without its scheme, as the menu and the button show it.
    const char* makerHostName() const;
    const char* serviceWebAddress() const { return service.c_str(); }
    // Host name only; the port is 80.
    const char* reportHost() const { return host.c_str(); }
    const ReportKeyBytes& reportKey() const { return key; }

    // Reads the four values from an open store; absent or malformed ones keep theirs.
    void overrideFrom(SettingsStore& store);
    void restoreDefaults();

private:
    std::string maker;
    std::string service;
    std::string host;
    ReportKeyBytes key = {};
};

// The process-wide values.
BuiltInSettings& builtInSettings();
