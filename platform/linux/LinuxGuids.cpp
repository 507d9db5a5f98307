#include "platform/linux/LinuxGuids.h"

#include <sys/random.h>

#include <cerrno>

bool LinuxGuids::createGuid(uint8_t out[16]) {
    size_t filled = 0;
    while (filled < 16) {
        const ssize_t got = getrandom(out + filled, 16 - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += size_t(got);
    }
    // RFC 4122 version 4 in the GUID's in-memory layout: Data3 is a little-endian
    // 16-bit field, so its version nibble is the high nibble of byte 7; the variant
    // bits 10 open byte 8.
    out[7] = uint8_t((out[7] & 0x0F) | 0x40);
    out[8] = uint8_t((out[8] & 0x3F) | 0x80);
    return true;
}
