/*
 * Collects the online settings from the built-in values, then lets the settings store override the
 * port. A port is taken only when it lies in 1 to 65535.
 */
#include "online/OnlineSettings.h"

#include <cstdlib>

#include "settings/BuiltInSettings.h"
#include "settings/SettingsStore.h"

namespace {
constexpr uint32_t MaxPort = 65535;
}

OnlineSettings onlineSettingsFrom(const BuiltInSettings& builtIn, SettingsStore* store) {
    OnlineSettings s;
    s.makerWebAddress = builtIn.makerWebAddress();
    s.serviceWebAddress = builtIn.serviceWebAddress();
    s.reportHost = builtIn.reportHost();
    // The last colon separates the port: "host:8080" becomes host "host" and port 8080.
    size_t colon = s.reportHost.rfind(':');
    if (colon != std::string::npos) {
        // A suffix without digits gives 0, which fails the range check and leaves the default
        // port. The suffix is cut off the host either way.
        unsigned long port = std::strtoul(s.reportHost.c_str() + colon + 1, nullptr, 10);
        if (port >= 1 && port <= MaxPort) s.reportPort = uint16_t(port);
        s.reportHost.resize(colon);
    }
    if (store) {
        uint32_t port = store->readInt("ReportPort");
        if (port >= 1 && port <= MaxPort) s.reportPort = uint16_t(port);
    }
    for (int i = 0; i < OnlineSettings::KeySize; ++i) s.reportKey[i] = builtIn.reportKey()[size_t(i)];
    return s;
}
