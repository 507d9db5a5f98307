/*
 * Checks that entries are found by name in a zip held in memory, by walking the entry headers from
 * the start, and that mounting changes where DataFile::open looks. Most tests mount bytes through
 * Mounted, which unmounts on leaving the scope; one mounts a numbered resource instead. Several
 * patch or cut the bytes first, to show that a bad header or a short buffer gives "not found" and
 * not a read outside the bytes.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "tests/gfx/Fixtures.h"

namespace {

const char* const GameEntries[] = {"monster.ani", "palette.pal", "ok.ani", "coin.ani", "ok2.pal"};

// Mounts bytes into the process-wide archive for one test and unmounts it after.
class Mounted {
public:
    explicit Mounted(std::vector<uint8_t> bytes) : held(std::move(bytes)) {
        archive().mountBytes(held.data(), int32_t(held.size()));
    }
    // The body runs before held is freed, so the archive is unmounted while its bytes still exist.
    ~Mounted() { archive().unmount(); }
    std::vector<uint8_t> held;
};

std::vector<uint8_t> contents(const DataFile& file) { return {file.data, file.data + file.size()}; }

}  // namespace

TEST(Archive, FindsEveryStoredEntryOfZipOutputWithAndWithoutExtraFields) {
    for (const char* zip : {"game.zip", "game_noextra.zip"}) {
        Mounted mounted(fixture(zip));
        ASSERT_TRUE(archive().isMounted());
        for (const char* name : GameEntries) {
            DataFile file;
            ASSERT_TRUE(archive().find(name, file)) << zip << " " << name;
            EXPECT_EQ(contents(file), fixture(name)) << zip << " " << name;
            // Unlike a resource, which is used in place, an entry is handed over as memory the
            // file owns.
            EXPECT_TRUE(file.ownsData);
            EXPECT_EQ(file.position, 0);
            EXPECT_FALSE(file.atEnd);
        }
    }
}

TEST(Archive, NamesMatchExactlyAndCaseSensitively) {
    Mounted mounted(fixture("game.zip"));
    DataFile file;
    // Wrong case, a cut name, a trailing space, a mere suffix, the empty name and a name not
    // stored: none may match "ok.ani".
    for (const char* name : {"OK.ANI", "Ok.ani", "ok.an", "ok.ani ", "k.ani", "", "ok_a.ani"})
        EXPECT_FALSE(archive().find(name, file)) << '"' << name << '"';
}

TEST(Archive, WhileMountedOnlyTheArchiveIsAsked) {
    ScratchDirectory folder;
    TestResources resources;
    // One name exists only on disk and the other only as a resource, so finding either would show
    // that the search went on past the archive.
    folder.write("coin_a.ani", fixture("coin_a.ani"));
    resources.named["ok_a.ani"] = {1, 2, 3};
    Mounted mounted(fixture("game.zip"));
    DataFile file;
    ASSERT_TRUE(file.open("ok.ani"));
    EXPECT_EQ(file.size(), int32_t(fixture("ok.ani").size()));
    EXPECT_FALSE(file.open("coin_a.ani"));
    EXPECT_FALSE(file.open("ok_a.ani"));
}

TEST(Archive, MountTakesTheNumberedResourceAndUnmountReturnsToResourcesAndFiles) {
    ScratchDirectory folder;
    TestResources resources;
    resources.numbered[Archive::GameArchiveId] = fixture("game.zip");
    // The one-byte contents 'r' and 'd' tell which source answered: resource, disk or, if neither,
    // the archive.
    resources.named["ok.ani"] = {'r'};
    folder.write("coin.ani", {'d'});
    EXPECT_FALSE(archive().mount(999));
    EXPECT_FALSE(archive().isMounted());
    ASSERT_TRUE(archive().mount(Archive::GameArchiveId));
    // The archive uses the resource's bytes in place, without a copy.
    EXPECT_EQ(archive().data, resources.numbered[Archive::GameArchiveId].data());
    DataFile file;
    ASSERT_TRUE(file.open("coin.ani"));
    EXPECT_EQ(contents(file), fixture("coin.ani"));
    archive().unmount();
    EXPECT_FALSE(archive().isMounted());
    ASSERT_TRUE(file.open("ok.ani"));
    EXPECT_EQ(contents(file), std::vector<uint8_t>{'r'});
    ASSERT_TRUE(file.open("coin.ani"));
    EXPECT_EQ(contents(file), std::vector<uint8_t>{'d'});
}

TEST(Archive, ACompressedEntryEndsTheWalkForEveryName) {
    Mounted mounted(fixture("deflated.zip"));
    DataFile file;
    EXPECT_FALSE(archive().find("readme.txt", file));
    EXPECT_FALSE(archive().find("ok.ani", file));
}

TEST(Archive, DifferingSizesEndTheWalk) {
    std::vector<uint8_t> zip = storedZip({{"a.ani", {1, 2}}, {"b.ani", {3}}});
    // The compressed size at offset 18 still says 2. Entry b.ani is intact, but it lies behind the
    // entry that ends the walk.
    zip[22] = 3;  // uncompressed size of the first entry
    Mounted mounted(zip);
    DataFile file;
    EXPECT_FALSE(archive().find("a.ani", file));
    EXPECT_FALSE(archive().find("b.ani", file));
}

// Every prefix of a real archive: an entry is found exactly when all of it lies inside
// the bytes held; nothing is read beyond them (the sanitizer build checks that).
TEST(Archive, TruncatedArchiveFindsOnlyWholeEntries) {
    const std::vector<uint8_t> whole = fixture("game.zip");
    std::vector<size_t> entryEnd;
    for (const char* name : GameEntries) {
        const std::vector<uint8_t> bytes = fixture(name);
        // Entries are stored uncompressed, so each file's bytes can be searched for as they are;
        // entryEnd is the offset just after them.
        const auto at = std::search(whole.begin(), whole.end(), bytes.begin(), bytes.end());
        ASSERT_NE(at, whole.end());
        entryEnd.push_back(size_t(at - whole.begin()) + bytes.size());
    }
    // The loop is bounded by the end of the last name in GameEntries, so that name must be the
    // entry stored last for all ends to be passed.
    for (size_t cut = 0; cut <= entryEnd.back() + 4; ++cut) {
        // A fresh vector holds exactly cut bytes, so a read one byte too far leaves the allocation
        // and the sanitizer can see it.
        Mounted mounted(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        for (size_t i = 0; i < entryEnd.size(); ++i) {
            DataFile file;
            EXPECT_EQ(archive().find(GameEntries[i], file), cut >= entryEnd[i])
                << "cut " << cut << " " << GameEntries[i];
        }
    }
}

TEST(Archive, SizesPastTheEndAreNotFound) {
    struct Case {
        const char* what;
        size_t offset;  // of a little-endian field in the first header
        uint32_t value;
        int width;
    };
    const Case cases[] = {
        {"data size", 18, 0x7FFFFFF0, 4},
        {"data size, top bit", 18, 0xFFFFFFF0, 4},
        {"name length", 26, 0xFFFF, 2},
        {"extra length", 28, 0xFFFF, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> zip = storedZip({{"a.ani", {1, 2, 3}}});
        // Writes the value low byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
        for (int i = 0; i < c.width; ++i) zip[c.offset + size_t(i)] = uint8_t(c.value >> (8 * i));
        // The second size field gets the same value; otherwise the entry would be refused for
        // differing sizes and the length check would not be tested.
        if (c.offset == 18)
            for (int i = 0; i < 4; ++i) zip[22 + size_t(i)] = uint8_t(c.value >> (8 * i));
        Mounted mounted(zip);
        DataFile file;
        EXPECT_FALSE(archive().find("a.ani", file)) << c.what;
        EXPECT_EQ(file.size(), 0) << c.what;
    }
}

TEST(Archive, LongNamesNeverMatchAndEmptyEntriesAreFiles) {
    // The entry cannot be found even by its own 300-character name, but the walk steps over it and
    // reaches those behind it.
    const std::string longName(300, 'n');
    Mounted mounted(storedZip({{longName, {1}}, {"empty.pal", {}}, {"after.ani", {9}}}));
    DataFile file;
    EXPECT_FALSE(archive().find(longName.c_str(), file));
    ASSERT_TRUE(archive().find("empty.pal", file));
    EXPECT_EQ(file.size(), 0);
    // With no bytes to read, atEnd is set from the start. An empty entry still counts as found,
    // whereas opening an empty file on disk fails.
    EXPECT_TRUE(file.atEnd);
    ASSERT_TRUE(archive().find("after.ani", file));
    EXPECT_EQ(contents(file), std::vector<uint8_t>{9});
}

TEST(Archive, NotAnArchiveFindsNothing) {
    // A signature cut after two bytes, bytes with no signature, and a real file of another kind.
    for (std::vector<uint8_t> bytes :
         {std::vector<uint8_t>{'P', 'K'}, std::vector<uint8_t>(64, 0), fixture("ok.ani")}) {
        Mounted mounted(bytes);
        DataFile file;
        EXPECT_FALSE(archive().find("ok.ani", file));
    }
}
