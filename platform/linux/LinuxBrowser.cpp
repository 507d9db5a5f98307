/*
 * Checks that an address starts with a web scheme before giving it to GIO, and reports whether the
 * launch succeeded.
 */
#include "platform/linux/LinuxBrowser.h"

#include <gio/gio.h>

#include <cstring>
#include <initializer_list>
#include <strings.h>

bool LinuxBrowser::isWebAddress(const char* url) {
    if (!url) return false;
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (strncasecmp(url, scheme, length) == 0 && url[length] != '\0') return true;
    }
    return false;
}

bool LinuxBrowser::openUrl(const char* url) {
    if (!isWebAddress(url)) return false;
    GError* error = nullptr;
    const bool started = g_app_info_launch_default_for_uri(url, nullptr, &error);
    if (error) g_error_free(error);
    return started;
}
