// The input as a palette file, served in place as a data resource (so that any read
// past its end is caught): loaded into a palette, and walked chunk by chunk.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "gfx/DataFile.h"
#include "gfx/Palette.h"
#include "platform/Resources.h"

namespace {

class InputResource : public Resources {
public:
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override {
        if (std::strcmp(name, "fuzz.pal") != 0) return false;
        *data = bytes;
        *size = count;
        return true;
    }
    bool findNumbered(int, const uint8_t**, int32_t*) override { return false; }
    const uint8_t* bytes = nullptr;
    int32_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    static InputResource resource;
    DataFile::setResources(&resource);
    resource.bytes = data;
    resource.count = int32_t(size);
    Palette palette;
    palette.load("fuzz.pal");
    for (uint32_t entry : palette.entries)
        if (entry >> 24 != 0xFF) __builtin_trap();  // every entry is opaque, whatever the file holds
    DataFile file;
    if (file.open("fuzz.pal")) {
        file.readRiffHeader();
        for (int chunk = 0; chunk < 64 && file.nextChunk() != DataFile::EndOfData; ++chunk) file.readU16LE();
    }
    return 0;
}
