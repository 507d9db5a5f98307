#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "online/OnlineSettings.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedSettingsHive.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsStore.h"
#include "text/BuiltInTables.h"

// Whatever bytes the stored values hold (the registry on Windows, the settings file
// elsewhere), the settings store's reads and everything that interprets them stay in
// bounds: the language index, the play time, the login name, the four built-in
// overrides and the report port.
//
// Input: records of a name index byte, a 16-bit little-endian length and that many
// value bytes (cut short at the end of the input).
namespace {

const char* const Names[] = {"language",          "time",       "lastLogin", "MakerWebAddress",
                             "ServiceWebAddress", "ReportHost", "ReportKey", "ReportPort"};
constexpr size_t NameCount = sizeof Names / sizeof Names[0];
constexpr const char* KeyPath = "SOFTWARE\\vorra\\Fuzz";

void fail(bool broken) {
    if (broken) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptedSettingsHive hive;
    hive.keys[KeyPath];
    for (size_t at = 0; at + 3 <= size;) {
        const char* name = Names[data[at] % NameCount];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        hive.put(KeyPath, name, SettingsBackend::Type::Binary,
                 std::vector<uint8_t>(data + at, data + at + length));
        at += length;
    }

    services().newSettingsBackend = hive.factory();
    {
        SettingsStore store;
        fail(!store.open(KeyPath));
        builtInTable(static_cast<int>(store.readInt("language")));
        store.readInt("time");
        for (const char* name : Names) {
            if (const char* text = store.readString(name)) {
                fail(std::strlen(text) > SettingsStore::TextBufferSize);
            }
        }
        uint8_t key[BuiltInSettings::ReportKeySize + 1];
        store.readBinary("ReportKey", key, BuiltInSettings::ReportKeySize);
        store.readBinary("ReportKey", key, sizeof key);

        BuiltInSettings builtIn;
        builtIn.overrideFrom(store);
        builtIn.makerHostName();
        OnlineSettings online = onlineSettingsFrom(builtIn, &store);
        fail(online.reportPort == 0);
    }
    services().newSettingsBackend = nullptr;
    return 0;
}
