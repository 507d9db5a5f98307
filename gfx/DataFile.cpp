/*
 * Presents a named resource, a disk file or a caller's bytes as one block in memory with a read
 * cursor. Opening or assigning bytes replaces the block and rewinds; `ownsData` records whether
 * release must free it. Reads past the end give zeros and set `atEnd` instead of failing, so
 * callers can read a whole structure and check once. The RIFF methods build on the same cursor:
 * readRiffHeader comes first, then nextChunk steps from chunk to chunk.
 */
#include "gfx/DataFile.h"
#include <cstdio>
#include <cstring>
#include <new>
#include "platform/Resources.h"

DataFile::~DataFile() { release(); }

namespace {

// Both pointers are shared by every DataFile and are not owned: nothing here deletes them.
Resources* builtInResources = nullptr;
DataFinder* installedFinder = nullptr;

// Reads a whole regular file into a new block. False for a missing, empty or
// unreadable file; the file is closed on every path once it is open.
bool readWholeFile(const char* name, uint8_t** bytes, int32_t* count) {
    std::FILE* file = std::fopen(name, "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    // Sizes and positions are 32-bit signed throughout, so longer files are refused.
    ok = ok && length > 0 && length <= INT32_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    uint8_t* block = ok ? new (std::nothrow) uint8_t[size_t(length)] : nullptr;
    ok = block && std::fread(block, 1, size_t(length), file) == size_t(length);
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        // Also reached with a null block, which delete[] accepts. The outputs are left unset on
        // failure.
        delete[] block;
        return false;
    }
    *bytes = block;
    *count = int32_t(length);
    return true;
}

}  // namespace

void DataFile::setResources(Resources* resources) { builtInResources = resources; }
Resources* DataFile::resources() { return builtInResources; }
void DataFile::setFinder(DataFinder* finder) { installedFinder = finder; }
DataFinder* DataFile::finder() { return installedFinder; }

bool DataFile::isBuiltIn(const char* name) {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    return name && builtInResources && builtInResources->findNamed(name, &data, &size);
}

// An installed finder decides alone; its failure doesn't fall through to the resources or the
// disk. Without one, resources come before files.
bool DataFile::open(const char* name) {
    if (!name) return false;
    // The finder refuses to fill itself.
    if (installedFinder) return installedFinder->find(name, *this);
    Resources* resources = builtInResources;
    const uint8_t* resource = nullptr;
    int32_t resourceSize = 0;
    if (resources && resources->findNamed(name, &resource, &resourceSize)) {
        if (!resource || resourceSize < 0) return false;
        useBytes(resource, resourceSize);
        return true;
    }
    uint8_t* block = nullptr;
    int32_t count = 0;
    if (!readWholeFile(name, &block, &count)) return false;
    // Released only once the new block is complete, so a failed disk read leaves the previous
    // contents in place.
    release();
    data = block;
    dataSize = count;
    ownsData = true;
    rewind();
    return true;
}

// Borrows the bytes, which must outlive their use here. They can't lie in a block this object
// owns, as that is freed first.
void DataFile::useBytes(const uint8_t* bytes, int32_t count) {
    release();
    if (bytes && count > 0) {
        data = bytes;
        dataSize = count;
    }
    rewind();
}

bool DataFile::copyBytes(const uint8_t* bytes, int32_t count) {
    release();
    if (count > 0) {
        uint8_t* block = new (std::nothrow) uint8_t[size_t(count)];
        if (!block) {
            // The old contents are already gone, so the cursor and `atEnd` are reset to match an
            // empty object.
            rewind();
            return false;
        }
        std::memcpy(block, bytes, size_t(count));
        data = block;
        dataSize = count;
        ownsData = true;
    } else {
        // An empty entry still needs a non-null pointer so that it reads as a file.
        static const uint8_t empty = 0;
        // `ownsData` stays false, so release won't try to free this static byte.
        data = &empty;
    }
    rewind();
    return true;
}

// Leaves the cursor and `atEnd` alone; callers that go on using the object must rewind.
void DataFile::release() {
    if (ownsData) delete[] data;
    data = nullptr;
    dataSize = 0;
    ownsData = false;
}

void DataFile::rewind() {
    position = 0;
    atEnd = dataSize == 0;
}

const uint8_t* DataFile::cursor() const {
    if (!data) return nullptr;
    if (position < 0 || position >= dataSize) return data + dataSize;
    return data + position;
}

int32_t DataFile::remaining() const {
    if (!data || position < 0 || position >= dataSize) return 0;
    return dataSize - position;
}

// Unlike byteAt, this leaves the cursor where it is when there is nothing to read.
uint8_t DataFile::readU8() {
    if (!data || position < 0 || position >= dataSize) {
        atEnd = true;
        return 0;
    }
    return data[position++];
}

namespace {
// One byte of a multi-byte value: 0 beyond the end, and the cursor moves on anyway.
inline uint32_t byteAt(DataFile& file) {
    if (!file.data || file.position < 0 || file.position >= file.dataSize) {
        file.atEnd = true;
        // Stops at the top of the range so that repeated reads can't overflow the cursor.
        if (file.position < INT32_MAX) ++file.position;
        return 0;
    }
    return file.data[file.position++];
}
}  // namespace

uint16_t DataFile::readU16BE() {
    // Separate statements fix the order of the two reads, which a single expression would not.
    // With only 0x12 left the result is 0x1200 and `atEnd` is set.
    const uint32_t high = byteAt(*this);
    const uint32_t low = byteAt(*this);
    return uint16_t(high << 8 | low);
}

uint16_t DataFile::readU16LE() {
    const uint32_t low = byteAt(*this);
    const uint32_t high = byteAt(*this);
    return uint16_t(high << 8 | low);
}

uint32_t DataFile::readU32BE() {
    const uint32_t high = readU16BE();
    return high << 16 | readU16BE();
}

uint32_t DataFile::readU32LE() {
    const uint32_t low = readU16LE();
    return uint32_t(readU16LE()) << 16 | low;
}

// Negative counts move back, no further than the start. `atEnd` is untouched, so going past the
// end shows only at the next read.
void DataFile::skip(int32_t count) {
    const int64_t next = int64_t(position) + count;
    position = next > INT32_MAX ? INT32_MAX : next < 0 ? 0 : int32_t(next);
}

bool DataFile::matchString(const char* text) {
    // The terminating zero is part of the match: "abc" needs and consumes four bytes. On a
    // mismatch the cursor stays.
    const int32_t length = int32_t(std::strlen(text)) + 1;
    if (remaining() < length || std::memcmp(data + position, text, size_t(length)) != 0) return false;
    position += length;
    return true;
}

uint32_t DataFile::readRiffHeader() {
    const uint32_t tag = readU32BE();
    riffSize = int32_t(readU32LE());
    riffForm = int32_t(readU32BE());
    // With a chunk size of 0, the first nextChunk starts right here, after the 12-byte header.
    chunkStart = position;
    chunkSize = 0;
    return tag == RiffTag ? uint32_t(riffForm) : RiffError;
}

uint32_t DataFile::nextChunk() {
    // Chunk sizes come from the file: the sum is kept in range so that a huge size
    // simply lands past the end, where the readers give 0 and set atEnd.
    const int64_t next = int64_t(chunkStart) + uint32_t(chunkSize);
    position = next > INT32_MAX ? INT32_MAX : int32_t(next);
    chunkId = int32_t(readU32BE());
    chunkSize = int32_t(readU32LE());
    chunkStart = position;
    return atEnd ? EndOfData : uint32_t(chunkId);
}
