// Mounts the input as the archive and looks a few names up, through Archive::find and
// through DataFile::open, reading every byte of what is found.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include "gfx/Archive.h"
#include "gfx/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    archive().mountBytes(data, int32_t(size));
    uint32_t sum = 0;
    for (const char* name : {"ok.ani", "palette.pal", "ok2.pal", "coin.ani", "a", ""}) {
        DataFile file;
        if (archive().find(name, file) || file.open(name)) {
            for (int32_t i = 0; i < file.size(); ++i) sum += file.readU8();
            sum += file.readU32LE();
        }
    }
    archive().unmount();
    return int(sum & 0);
}
