#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include "platform/Resources.h"

// A file of tests/gfx/fixtures, compiled into the test program.
struct FixtureFile {
    const char* name;
    const uint8_t* data;
    int32_t size;
};
extern const FixtureFile fixtureFiles[];

// The bytes of a fixture file; fails the test when there is none.
std::vector<uint8_t> fixture(const std::string& name);

// Data resources by name and id, handed to the data files for the life of
// the object (the previous table entry is restored).
class TestResources : public Resources {
public:
    TestResources();
    ~TestResources() override;
    bool findNamed(const char* name, const uint8_t** data, int32_t* size) override;
    bool findNumbered(int id, const uint8_t** data, int32_t* size) override;

    std::map<std::string, std::vector<uint8_t>> named;
    std::map<int, std::vector<uint8_t>> numbered;

private:
    Resources* previous = nullptr;
};

// A fresh empty folder made the current directory for the life of the object.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    void write(const std::string& name, const std::vector<uint8_t>& bytes);

private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};

// Builds animation files in the frame format, for cases the fixtures do not show.
class AniWriter {
public:
    explicit AniWriter(uint16_t frameCount);
    // A frame with the given escape byte, coded with runs wherever 3 or more pixels
    // repeat (and for pixels equal to the escape byte).
    AniWriter& frame(uint16_t width, uint16_t height, const std::vector<uint8_t>& pixels, uint8_t escape);
    // A frame header followed by the raw stream bytes as given (escape byte first).
    AniWriter& rawFrame(uint16_t width, uint16_t height, const std::vector<uint8_t>& stream);
    AniWriter& bytes(const std::vector<uint8_t>& raw);
    std::vector<uint8_t> data;
};

// Stored-entry ZIP archive built in memory, for layouts the zip tool does not make.
std::vector<uint8_t> storedZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);
