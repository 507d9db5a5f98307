/*
 * Supplies test data and surroundings: embedded fixture files, a resource table, a scratch folder,
 * and writers for animation and zip bytes. TestResources and ScratchDirectory replace process-wide
 * state (the resource table and the working directory) when built and put the earlier value back
 * when destroyed, so nested ones must end in reverse order. The writers do not check their input,
 * which lets tests build broken files as easily as good ones.
 */
#include "tests/gfx/Fixtures.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstdio>
#include "gfx/DataFile.h"

std::vector<uint8_t> fixture(const std::string& name) {
    // The table ends at an entry whose name is null.
    for (const FixtureFile* file = fixtureFiles; file->name; ++file)
        if (name == file->name) return {file->data, file->data + file->size};
    // The failure is recorded, but the test goes on with an empty vector.
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

TestResources::TestResources() : previous(DataFile::resources()) { DataFile::setResources(this); }

TestResources::~TestResources() { DataFile::setResources(previous); }

// The pointer handed out leads into the vector stored in the map, so that entry must not be
// changed or removed while a file reads from it. The outputs are left alone when the name is
// unknown.
bool TestResources::findNamed(const char* name, const uint8_t** data, int32_t* size) {
    const auto found = named.find(name);
    if (found == named.end()) return false;
    *data = found->second.data();
    *size = int32_t(found->second.size());
    return true;
}

bool TestResources::findNumbered(int id, const uint8_t** data, int32_t* size) {
    const auto found = numbered.find(id);
    if (found == numbered.end()) return false;
    *data = found->second.data();
    *size = int32_t(found->second.size());
    return true;
}

ScratchDirectory::ScratchDirectory() : previous(std::filesystem::current_path()) {
    static std::atomic<int> serial{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The serial number keeps several folders within one test apart.
    const std::string name =
        std::string("pellvik-gfx-") + (test ? test->name() : "scratch") + "-" + std::to_string(serial++);
    folder = std::filesystem::temp_directory_path() / name;
    // The serial starts at 0 in every process, so a folder left by an earlier run can have the
    // same name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

ScratchDirectory::~ScratchDirectory() {
    // The working directory is left first, since some systems refuse to delete the current one.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::filesystem::remove_all(folder, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The name is relative, so the file lands in whatever folder is current, not necessarily in
    // this object's.
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

AniWriter::AniWriter(uint16_t frameCount) : data{uint8_t(frameCount >> 8), uint8_t(frameCount)} {}

namespace {
void header(std::vector<uint8_t>& out, uint16_t width, uint16_t height) {
    const char magic[] = "pxf/rle";
    // sizeof counts the closing NUL, so 8 bytes are written; with the two sizes the header is 12
    // bytes.
    out.insert(out.end(), magic, magic + sizeof magic);
    out.push_back(uint8_t(width >> 8));
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(height >> 8));
    out.push_back(uint8_t(height));
}
// Zip fields are stored low byte first, the reverse of the frame header above.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}
}  // namespace

AniWriter& AniWriter::frame(uint16_t width, uint16_t height, const std::vector<uint8_t>& pixels,
                            uint8_t escape) {
    header(data, width, height);
    data.push_back(escape);
    for (size_t i = 0; i < pixels.size();) {
        // A count is one byte, so a run stops at 255; 300 equal pixels become runs of 255 and 45.
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 255) ++run;
        // A token costs three bytes, so runs of one or two are written as literals. A pixel equal
        // to the escape byte needs a token even when alone, or it would be read as the start of
        // one. With escape 9, four fives become 9, 5, 4.
        if (run >= 3 || pixels[i] == escape) {
            data.insert(data.end(), {escape, pixels[i], uint8_t(run)});
        } else {
            data.insert(data.end(), run, pixels[i]);
        }
        i += run;
    }
    return *this;
}

// The stream must bring its own escape byte first; nothing compares it with width and height.
AniWriter& AniWriter::rawFrame(uint16_t width, uint16_t height, const std::vector<uint8_t>& stream) {
    header(data, width, height);
    data.insert(data.end(), stream.begin(), stream.end());
    return *this;
}

AniWriter& AniWriter::bytes(const std::vector<uint8_t>& raw) {
    data.insert(data.end(), raw.begin(), raw.end());
    return *this;
}

// Writes a 30-byte header, the name and the data for each entry, uncompressed. In the first entry
// the two sizes sit at offsets 18 and 22 and the name and extra lengths at 26 and 28, where tests
// patch them.
std::vector<uint8_t> storedZip(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    std::vector<uint8_t> out;
    for (const auto& [name, bytes] : entries) {
        put32(out, 0x04034B50);
        put16(out, 10);  // version needed
        put16(out, 0);   // flags
        put16(out, 0);   // stored
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);  // CRC, not checked
        put32(out, uint32_t(bytes.size()));
        put32(out, uint32_t(bytes.size()));
        put16(out, uint32_t(name.size()));
        put16(out, 0);
        out.insert(out.end(), name.begin(), name.end());
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    put32(out, 0x02014B50);  // where a central directory would begin
    return out;
}
