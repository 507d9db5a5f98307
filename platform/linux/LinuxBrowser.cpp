/*
 * Hands a web address to a browser through a chain of fallbacks that ends at the first one that
 * starts. openUrl turns away anything isWebAddress does not accept, then asks GIO, then the
 * commands of $BROWSER, then xdg-open; the last two go through launch. A true result means that a
 * handler was started, not that the page was shown.
 */
#include "platform/linux/LinuxBrowser.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Starts the program of argv[0] (searched on the path) and leaves it running; GLib reaps
// it. True when it was started.
bool launch(std::vector<std::string> arguments) {
    // These pointers borrow the strings' own buffers, so arguments must stay unchanged until the
    // spawn returns.
    std::vector<gchar*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    GError* error = nullptr;
    const bool started =
        g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return started;
}

// One command of $BROWSER with the address in place of "%s", or after it.
bool launchBrowserCommand(const std::string& command, const char* url) {
    gint count = 0;
    gchar** words = nullptr;
    // Splits by shell quoting rules but expands nothing. A blank command or an unclosed quote
    // fails here, and openUrl moves on to the next one.
    if (!g_shell_parse_argv(command.c_str(), &count, &words, nullptr)) return false;
    std::vector<std::string> arguments;
    bool placed = false;
    for (gint i = 0; i < count; ++i) {
        std::string word = words[i];
        // Only the first "%s" of each word is replaced. "viewer --tab=%s" gives two arguments, the
        // second being "--tab=" and the address.
        if (const size_t at = word.find("%s"); at != std::string::npos) {
            word.replace(at, 2, url);
            placed = true;
        }
        arguments.push_back(std::move(word));
    }
    g_strfreev(words);
    if (!placed) arguments.emplace_back(url);
    return launch(std::move(arguments));
}

}  // namespace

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
    if (started) return true;
    if (const char* browsers = std::getenv("BROWSER")) {
        const std::string list = browsers;
        // "a::b" gives "a", an empty piece that is skipped, and "b"; start then becomes 5, past
        // the size of 4, and the loop ends.
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            const std::string command = list.substr(start, end - start);
            if (!command.empty() && launchBrowserCommand(command, url)) return true;
            start = end + 1;
        }
    }
    return launch({"xdg-open", url});
}
