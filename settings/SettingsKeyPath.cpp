/*
 * Formats prefix and title into the caller's buffer, then replaces blanks in place up to the
 * terminator snprintf leaves there.
 */
#include "settings/SettingsKeyPath.h"

#include <cstdio>

void buildSettingsKeyPath(const char* windowTitle, char* buffer, size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return;
    std::snprintf(buffer, bufferSize, "SOFTWARE\\vorra\\%s", windowTitle != nullptr ? windowTitle : "");
    for (char* c = buffer; *c != '\0'; ++c) {
        if (*c == ' ') *c = '_';
    }
}
