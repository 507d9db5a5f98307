/*
 * Checks how SettingsStore interprets what a backend returns, how a title becomes a key path, and
 * which stored values BuiltInSettings accepts as overrides. The fixture installs the factory of a
 * scripted hive in services(), so a store opened in a case works on data that the case can plant,
 * inspect or make fail. Overrides travel from the hive through an open store into overrideFrom.
 * The key path cases need no backend and do without the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/scripted/ScriptedSettingsHive.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsKeyPath.h"
#include "settings/SettingsStore.h"

namespace {

using Type = SettingsBackend::Type;
constexpr const char KeyPath[] = "SOFTWARE\\vorra\\Fråga_Pellvik";

// Adds no terminator; a case that wants one appends it to the text.
std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = services().newSettingsBackend;
        // The factory is tied to this fixture's hive, so TearDown replaces it while hive still
        // exists. That also repairs the case that sets it to null.
        services().newSettingsBackend = hive.factory();
    }
    void TearDown() override { services().newSettingsBackend = previous; }

    ScriptedSettingsHive hive;
    std::function<std::unique_ptr<SettingsBackend>()> previous;
};

TEST_F(SettingsStoreTest, OpenCreatesTheKey) {
    SettingsStore store;
    EXPECT_TRUE(store.open(KeyPath));
    EXPECT_EQ(1u, hive.keys.count(KeyPath));
    EXPECT_EQ(0u, store.readInt("language"));
    // An absent string reads as null, whereas an absent number reads as 0 and cannot be told from
    // a stored 0.
    EXPECT_EQ(nullptr, store.readString("lastLogin"));
}

TEST_F(SettingsStoreTest, ValuesRoundTripWithTheirTypes) {
    {
        SettingsStore store;
        store.open(KeyPath);
        EXPECT_TRUE(store.writeInt("time", 0xFFFFFFF0u));
        EXPECT_TRUE(store.writeString("lastLogin", "pellvik_åsa"));
    }
    const auto* time = hive.find(KeyPath, "time");
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(Type::Dword, time->type);
    // Little-endian: the low byte F0 comes first.
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0xFF, 0xFF, 0xFF}), time->data);
    const auto* login = hive.find(KeyPath, "lastLogin");
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(Type::String, login->type);
    // Eleven characters of one byte each, å included, plus the terminator.
    EXPECT_EQ(12u, login->data.size()) << "terminator counted";

    SettingsStore again;
    again.open(KeyPath);
    EXPECT_EQ(0xFFFFFFF0u, again.readInt("time"));
    EXPECT_STREQ("pellvik_åsa", again.readString("lastLogin"));
}

TEST_F(SettingsStoreTest, StringsReadRightWithoutTheirTerminator) {
    hive.put(KeyPath, "lastLogin", Type::String, bytes("pelle"));
    // 1024 characters without a terminator are the longest text that reads back. One more makes
    // the read fail instead of cutting the text.
    hive.put(KeyPath, "full", Type::String, bytes(std::string(1024, 'x')));
    hive.put(KeyPath, "tooLong", Type::String, bytes(std::string(1025, 'x')));
    SettingsStore store;
    store.open(KeyPath);
    EXPECT_STREQ("pelle", store.readString("lastLogin"));
    const char* full = store.readString("full");
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(1024u, std::strlen(full));
    EXPECT_EQ(nullptr, store.readString("tooLong"));
}

TEST_F(SettingsStoreTest, IntsIgnoreTheTypeButNotTheSize) {
    hive.put(KeyPath, "asString", Type::String, {2, 0, 0, 0});
    // The bytes given fill the low end and the rest count as zero: 1 + 1 * 256 = 0x0101.
    hive.put(KeyPath, "short", Type::Binary, {1, 1});
    // Eight bytes read as 0, although the first four alone would give 1: a value that is too long
    // is dropped, not cut.
    hive.put(KeyPath, "long", Type::Binary, {1, 0, 0, 0, 0, 0, 0, 0});
    SettingsStore store;
    store.open(KeyPath);
    EXPECT_EQ(2u, store.readInt("asString"));
    EXPECT_EQ(0x0101u, store.readInt("short"));
    EXPECT_EQ(0u, store.readInt("long"));
    EXPECT_EQ(0u, store.readInt("absent"));
}

TEST_F(SettingsStoreTest, FailedOpenGivesDefaultsAndFailingWrites) {
    hive.failOpen = true;
    SettingsStore store;
    EXPECT_FALSE(store.open(KeyPath));
    EXPECT_EQ(0u, store.readInt("language"));
    EXPECT_EQ(nullptr, store.readString("lastLogin"));
    EXPECT_FALSE(store.writeInt("language", 1));
    EXPECT_FALSE(store.writeString("lastLogin", "x"));
    // Writing after a failed open must not create the key on the side.
    EXPECT_TRUE(hive.keys.empty());
}

TEST_F(SettingsStoreTest, FailedWritesAreReportedAndChangeNothing) {
    SettingsStore store;
    store.open(KeyPath);
    store.writeInt("language", 2);
    hive.failWrites = true;
    EXPECT_FALSE(store.writeInt("language", 1));
    // The reported failure leaves the earlier 2 readable through the same store.
    EXPECT_EQ(2u, store.readInt("language"));
}

TEST_F(SettingsStoreTest, NoBackendMeansNoKey) {
    // An empty factory stands for a platform without settings storage; open has to notice it
    // instead of calling it.
    services().newSettingsBackend = nullptr;
    SettingsStore store;
    EXPECT_FALSE(store.open(KeyPath));
    EXPECT_EQ(0u, store.readInt("time"));
}

TEST_F(SettingsStoreTest, DestructionClosesTheKey) {
    {
        SettingsStore store;
        store.open(KeyPath);
        // Still open while the store lives, so the single close counted below is the destructor's.
        EXPECT_EQ(0, hive.closes);
    }
    EXPECT_EQ(1, hive.closes);
}

TEST(SettingsKeyPath, BlanksBecomeUnderscores) {
    char path[SettingsKeyPathSize];
    buildSettingsKeyPath("Fråga Pellvik", path, sizeof(path));
    EXPECT_STREQ("SOFTWARE\\vorra\\Fråga_Pellvik", path);
    // Each blank gets its own underscore: those at the ends are kept and the double one is not
    // merged.
    buildSettingsKeyPath(" a  b ", path, sizeof(path));
    EXPECT_STREQ("SOFTWARE\\vorra\\_a__b_", path);
}

TEST(SettingsKeyPath, LongTitlesAreCutInsideTheBuffer) {
    // The 8 extra bytes filled with # lie beyond the size passed in, so a write past the end would
    // change the first of them.
    char path[SettingsKeyPathSize + 8];
    std::memset(path, '#', sizeof(path));
    const std::string title(300, 'x');
    buildSettingsKeyPath(title.c_str(), path, SettingsKeyPathSize);
    // The cut path fills the buffer completely, with the last byte left for the terminator.
    EXPECT_EQ(SettingsKeyPathSize - 1, std::strlen(path));
    EXPECT_EQ('#', path[SettingsKeyPathSize]);
}

TEST_F(SettingsStoreTest, BuiltInSettingsDefaults) {
    BuiltInSettings settings;
    EXPECT_STREQ("http://www.kelvaros.example", settings.makerWebAddress());
    EXPECT_STREQ("www.kelvaros.example", settings.makerHostName());
    EXPECT_STREQ("http://spel.vorra.example", settings.serviceWebAddress());
    EXPECT_STREQ("rapport.vorra.example", settings.reportHost());
    EXPECT_EQ(8u, settings.reportKey().size());
}

TEST_F(SettingsStoreTest, StoredValuesOverrideTheBuiltInOnes) {
    const std::vector<uint8_t> key = {1, 2, 3, 4, 5, 6, 7, 8};
    // This text is stored with its terminator and the next two without; all are accepted.
    hive.put(KeyPath, "MakerWebAddress", Type::String, bytes(std::string("http://www.annan.example") + '\0'));
    hive.put(KeyPath, "ServiceWebAddress", Type::String, bytes("https://tjanst.example:8080"));
    hive.put(KeyPath, "ReportHost", Type::String, bytes("localhost"));
    hive.put(KeyPath, "ReportKey", Type::Binary, key);
    SettingsStore store;
    store.open(KeyPath);
    BuiltInSettings settings;
    settings.overrideFrom(store);
    EXPECT_STREQ("http://www.annan.example", settings.makerWebAddress());
    // No host name was stored: it follows from the overridden web address, with the scheme taken
    // off.
    EXPECT_STREQ("www.annan.example", settings.makerHostName());
    EXPECT_STREQ("https://tjanst.example:8080", settings.serviceWebAddress());
    EXPECT_STREQ("localhost", settings.reportHost());
    EXPECT_TRUE(std::equal(key.begin(), key.end(), settings.reportKey().begin()));
    // Going back to the defaults needs no store and discards the overrides taken above.
    settings.restoreDefaults();
    EXPECT_STREQ("rapport.vorra.example", settings.reportHost());
}

TEST_F(SettingsStoreTest, MalformedOverridesAreIgnored) {
    const BuiltInSettings defaults;
    // In turn: a path, a query, two schemes other than http or https, a missing host, a blank
    // inside the host, and an empty text.
    for (const char* bad : {"http://www.annan.example/path", "http://x.example?q=1", "ftp://x.example",
                            "javascript:alert(1)", "http://", "http://a b.example", ""}) {
        hive.put(KeyPath, "MakerWebAddress", Type::String, bytes(bad));
        hive.put(KeyPath, "ReportHost", Type::String, bytes(bad));
        // Seven bytes, one short of the eight that a key has.
        hive.put(KeyPath, "ReportKey", Type::Binary, {1, 2, 3, 4, 5, 6, 7});
        SettingsStore store;
        store.open(KeyPath);
        // Fresh settings in each round, so nothing accepted from one bad value could hide behind
        // the next.
        BuiltInSettings settings;
        settings.overrideFrom(store);
        EXPECT_STREQ(defaults.makerWebAddress(), settings.makerWebAddress()) << bad;
        EXPECT_STREQ(defaults.reportHost(), settings.reportHost()) << bad;
        EXPECT_EQ(defaults.reportKey(), settings.reportKey());
    }
}

}  // namespace
