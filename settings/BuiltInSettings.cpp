#include "settings/BuiltInSettings.h"

#include <cstring>

#include "settings/SettingsStore.h"

namespace {

constexpr const char DefaultMakerWebAddress[] = "http://www.kelvaros.example";
constexpr const char DefaultServiceWebAddress[] = "http://spel.vorra.example";
constexpr const char DefaultReportHost[] = "rapport.vorra.example";
// Shared with the report server; a store value "ReportKey" replaces it.
constexpr BuiltInSettings::ReportKeyBytes DefaultReportKey = {0x5A, 0x3C, 0x91, 0x07, 0xE4, 0x6B, 0x28, 0xD3};

// Host names are limited so that the button shows them on one line and links built on
// them stay short.
constexpr size_t MaxHostLength = 63;

const char* afterScheme(const char* address) {
    for (const char* scheme : {"http://", "https://"}) {
        const size_t n = std::strlen(scheme);
        if (std::strncmp(address, scheme, n) == 0) return address + n;
    }
    return nullptr;
}

// Letters, digits, dots and hyphens, optionally ":port"; nothing else, so an override
// can never smuggle a path, query or blank into the links built on it.
bool isHostName(const char* text) {
    const size_t length = std::strlen(text);
    if (length == 0 || length > MaxHostLength) return false;
    bool inPort = false;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        if (inPort) {
            if (*c < '0' || *c > '9') return false;
        } else if (*c == ':') {
            if (c == text || c[1] == '\0') return false;
            inPort = true;
        } else if (!alnum && *c != '.' && *c != '-') {
            return false;
        }
    }
    return true;
}

bool isWebAddress(const char* text) {
    const char* host = afterScheme(text);
    return host != nullptr && isHostName(host);
}

}  // namespace

BuiltInSettings::BuiltInSettings() { restoreDefaults(); }

const char* BuiltInSettings::makerHostName() const {
    const char* host = afterScheme(maker.c_str());
    return host != nullptr ? host : maker.c_str();
}

void BuiltInSettings::restoreDefaults() {
    maker = DefaultMakerWebAddress;
    service = DefaultServiceWebAddress;
    host = DefaultReportHost;
    key = DefaultReportKey;
}

void BuiltInSettings::overrideFrom(SettingsStore& store) {
    if (const char* value = store.readString("MakerWebAddress"); value && isWebAddress(value)) {
        maker = value;
    }
    if (const char* value = store.readString("ServiceWebAddress"); value && isWebAddress(value)) {
        service = value;
    }
    if (const char* value = store.readString("ReportHost"); value && isHostName(value)) {
        host = value;
    }
    ReportKeyBytes stored = {};
    if (store.readBinary("ReportKey", stored.data(), ReportKeySize)) key = stored;
}

BuiltInSettings& builtInSettings() {
    static BuiltInSettings settings;
    return settings;
}
