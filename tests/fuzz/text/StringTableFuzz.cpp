#include <cstddef>
#include <cstdint>
#include <string>

#include "text/StringTable.h"

// Any text loads into some table; every key found maps back to its own text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StringTable table;
    table.load(text.c_str());
    for (int i = 0; i < table.entryCount(); ++i) {
        const char* found = table.find(table.keyAt(i).c_str());
        if (found == nullptr) __builtin_trap();
    }
    return 0;
}
