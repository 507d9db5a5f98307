#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Resources.h"

// Data resources served from maps that tests fill. Numbered and named resources not in
// the maps come from the program's embedded resource table (the data archive 272 among
// them), so replays see the real data.
class ScriptedResources : public Resources {
public:
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override;
    bool findNumbered(int id, const uint8_t** data, int32_t* size) override;

    // The bytes are copied and stay valid until the entry is replaced or the object dies.
    void addNamed(const std::string& name, std::vector<uint8_t> bytes);
    void addNumbered(int id, std::vector<uint8_t> bytes);
    void clear();
    // False hides the embedded table, so a test can model a program without its data.
    void setUseEmbedded(bool use) { useEmbedded = use; }

    std::map<std::string, std::vector<uint8_t>> named;
    std::map<int, std::vector<uint8_t>> numbered;
    bool useEmbedded = true;
    int lookups = 0;
};
