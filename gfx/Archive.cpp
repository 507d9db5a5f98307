#include "gfx/Archive.h"
#include <cstring>
#include "platform/Resources.h"

namespace {
// Fixed part of a local file header, signature included.
constexpr int32_t LocalHeaderSize = 30;
// Longest name that can take part in a comparison.
constexpr int32_t MaxComparedName = 255;
constexpr uint16_t StoredMethod = 0;
}  // namespace

Archive& archive() {
    static Archive shared;
    return shared;
}

bool Archive::mount(int resourceId) {
    unmount();
    Resources* resources = DataFile::resources();
    const uint8_t* bytes = nullptr;
    int32_t count = 0;
    if (!resources || !resources->findNumbered(resourceId, &bytes, &count)) return false;
    return mountBytes(bytes, count);
}

// Only the process-wide archive answers for the names of every DataFile.
bool Archive::mountBytes(const uint8_t* bytes, int32_t count) {
    useBytes(bytes, count);
    if (this == &archive()) DataFile::setFinder(isMounted() ? this : nullptr);
    return isMounted();
}

void Archive::unmount() {
    release();
    rewind();
    if (DataFile::finder() == this) DataFile::setFinder(nullptr);
}

bool Archive::find(const char* name, DataFile& target) {
    if (!name || &target == this) return false;
    const size_t wantedLength = std::strlen(name);
    rewind();
    if (readU32LE() != LocalHeaderSignature) return false;
    for (;;) {
        // The header starts 4 bytes back, at the signature just read.
        if (remaining() < LocalHeaderSize - 4) return false;
        readU16LE();  // version needed
        readU16LE();  // flags
        const uint16_t method = readU16LE();
        readU16LE();  // time
        readU16LE();  // date
        readU32LE();  // CRC-32, not checked
        const uint32_t compressedSize = readU32LE();
        const uint32_t uncompressedSize = readU32LE();
        const uint16_t nameLength = readU16LE();
        const uint16_t extraLength = readU16LE();
        if (method != StoredMethod || compressedSize != uncompressedSize) return false;
        // Everything the entry claims must lie inside the archive; an entry that runs
        // past the end ends the walk like any other broken entry.
        const int64_t needed = int64_t(nameLength) + extraLength + compressedSize;
        if (needed > remaining()) return false;
        const uint8_t* entryName = cursor();
        const bool same = nameLength <= MaxComparedName && nameLength == wantedLength &&
                          std::memcmp(entryName, name, wantedLength) == 0;
        skip(nameLength + extraLength);
        if (same) {
            if (!target.copyBytes(cursor(), int32_t(compressedSize))) return false;
            return true;
        }
        skip(int32_t(compressedSize));
        if (readU32LE() != LocalHeaderSignature) return false;
    }
}
