/*
 * Answers from uname(), the build's target processor and /proc/self/exe; a failed query gives a
 * default or empty result, not an error.
 */
#include "platform/linux/LinuxSystemFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <climits>

OsVersion LinuxSystemFacts::osVersion() {
    utsname names{};
    if (uname(&names) != 0) return {};
    return parseRelease(names.release);
}

OsVersion LinuxSystemFacts::parseRelease(const char* release) {
    uint32_t parts[3] = {0, 0, 0};
    const char* p = release;
    for (uint32_t& part : parts) {
        if (!p || !std::isdigit(static_cast<unsigned char>(*p))) break;
        uint64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + uint64_t(*p - '0');
            // Held at the maximum, so a long run of digits cannot overflow the 64-bit product.
            if (value > UINT32_MAX) value = UINT32_MAX;
            ++p;
        }
        part = uint32_t(value);
        // Without a dot the rest stays 0: 5.15-rc2 gives 5, 15, 0.
        if (*p != '.') break;
        ++p;
    }
    return {parts[0], parts[1], parts[2]};
}

uint32_t LinuxSystemFacts::processorType() {
#if defined(__i386__) || defined(__x86_64__)
    return PentiumType;
#else
    return OtherType;
#endif
}

std::string LinuxSystemFacts::executablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink() cuts a long path without notice, so a full buffer counts as failure; it adds no
    // terminator either.
    if (length <= 0 || size_t(length) >= sizeof path) return {};
    return std::string(path, size_t(length));
}
