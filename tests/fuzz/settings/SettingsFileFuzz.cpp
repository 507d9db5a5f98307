/*
 * Writes each fuzz input to disk as a settings file, then opens it through LinuxSettingsFile and
 * reads five named values into a 64-byte buffer.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/LinuxSettingsFile.h"

// Whatever the settings file holds, opening it and reading its values stays in bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process, so later inputs reuse the same directory.
    static const std::string root = [] {
        char pattern[] = "/tmp/pellvik-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    // From the second input on this fails because the folder exists, which is harmless.
    const std::string folder = root + "/vorra";
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/key.ini";
    // Mode "wb" truncates, so nothing of a longer earlier input remains.
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    LinuxSettingsFile key(root);
    if (key.open("SOFTWARE\\vorra\\key")) {
        uint8_t buffer[64];
        for (const char* name : {"language", "time", "lastLogin", "ID", "x"}) {
            // Set anew for each name, as readValue gets a pointer to it and could change it.
            uint32_t capacity = sizeof(buffer);
            key.readValue(name, buffer, &capacity);
        }
    }
    return 0;
}
