/*
 * Exercises the settings backend that keeps a key as a text file, using real folders under /tmp.
 * Each fixture case has its own root, and where persistence matters it writes through one
 * LinuxSettingsFile and reads through a second, so the result has to come from the disk. Some
 * cases also read or plant the file's text directly, to pin the format or to damage it. Two cases
 * put the backend under SettingsStore by swapping the factory in services(), and put the former
 * factory back at the end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Services.h"
#include "platform/linux/LinuxSettingsFile.h"
#include "settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Type = SettingsBackend::Type;

// The å is a single byte in this literal but two bytes in the name on disk, so comparing paths
// also covers the conversion to UTF-8.
constexpr const char KeyPath[] = "SOFTWARE\\vorra\\Fråga_Pellvik";
// The file name in UTF-8: "Fråga_Pellvik.ini".
const std::string FileName = "Fr\xC3\xA5ga_Pellvik.ini";

class LinuxSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pellvik-settings-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // One case takes write permission off the folder, and remove_all could not empty it in
        // that state. Errors are ignored because the folder does not exist in every case.
        fs::permissions(root + "/vorra", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    std::string file() const { return root + "/vorra/" + FileName; }
    std::string contents() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string& text) const {
        fs::create_directories(root + "/vorra");
        std::ofstream(file(), std::ios::binary) << text;
    }
    // size goes in as the capacity of the buffer and comes back as the length of the value. A
    // failed read gives an empty vector, so only found tells an absent value from an empty one.
    static std::vector<uint8_t> read(LinuxSettingsFile& key, const char* name, bool* found) {
        std::vector<uint8_t> data(4096);
        uint32_t size = static_cast<uint32_t>(data.size());
        *found = key.readValue(name, data.data(), &size);
        data.resize(*found ? size : 0);
        return data;
    }
    static bool has(LinuxSettingsFile& key, const char* name) {
        bool found = false;
        read(key, name, &found);
        return found;
    }

    std::string root;
};

// The leading SOFTWARE part leaves no trace in the path; the middle part becomes a folder and the
// last part the .ini file. Until a value is written the file holds the header line alone.
TEST_F(LinuxSettingsFileTest, KeyPathBecomesAFileUnderTheConfigFolder) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    EXPECT_EQ(file(), key.filePath());
    EXPECT_TRUE(fs::is_regular_file(file())) << "opening creates the key";
    EXPECT_EQ(std::string(LinuxSettingsFile::Header) + "\n", contents());
}

TEST_F(LinuxSettingsFileTest, UnsafeKeyPathsAreRefused) {
    // In turn: a step to the parent folder, an empty last part, a slash inside a part, a single
    // dot, a control character and an empty path.
    for (const char* bad : {"SOFTWARE\\..\\x", "SOFTWARE\\vorra\\", "SOFTWARE\\a/b\\c",
                            "SOFTWARE\\vorra\\.", "SOFTWARE\\v\x01\\x", ""}) {
        LinuxSettingsFile key(root);
        EXPECT_FALSE(key.open(bad)) << bad;
    }
    // Refusal has to come before anything is created, so not even the folder of the middle part
    // may exist.
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(LinuxSettingsFileTest, ValuesKeepTheirTypesAcrossReopening) {
    const std::vector<uint8_t> dword = {0x10, 0x32, 0x54, 0xF6};
    // A line break, a backslash, a quote, an equals sign and a # at the start of a line could each
    // upset a format made of lines. The null is appended separately because building a std::string
    // from a literal stops at the first null.
    const std::string text = std::string("pelle = \\ \"åsa\"\n#x") + '\0';
    // Stored without a terminator, to show that the format keeps this apart from a terminated
    // string: neither gains nor loses a byte.
    const std::string raw = "no terminator";
    const std::vector<uint8_t> binary = {0, 1, 0xFE, 0xFF, '=', '\n'};
    {
        LinuxSettingsFile key(root);
        ASSERT_TRUE(key.open(KeyPath));
        EXPECT_TRUE(key.writeValue("time", Type::Dword, dword.data(), 4));
        EXPECT_TRUE(key.writeValue("lastLogin", Type::String,
                                   reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint32_t>(text.size())));
        EXPECT_TRUE(key.writeValue("raw", Type::String, reinterpret_cast<const uint8_t*>(raw.data()),
                                   static_cast<uint32_t>(raw.size())));
        EXPECT_TRUE(key.writeValue("ID", Type::Binary, binary.data(), 6));
        // The name itself holds a blank and the character that separates name from value. Only the
        // first byte of binary is stored, hence the single 0 expected below.
        EXPECT_TRUE(key.writeValue("odd name=x", Type::Binary, binary.data(), 1));
    }
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    bool found = false;
    EXPECT_EQ(dword, read(key, "time", &found));
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), read(key, "lastLogin", &found));
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end()), read(key, "raw", &found));
    EXPECT_EQ(binary, read(key, "ID", &found));
    EXPECT_EQ(std::vector<uint8_t>{0}, read(key, "odd name=x", &found));
    EXPECT_FALSE(has(key, "absent"));
    // The bytes 10 32 54 F6 are little-endian for 0xF6543210, which is 4132712976. The top bit is
    // set, so formatting it as a signed number would give a negative value.
    EXPECT_NE(std::string::npos, contents().find("time=dword:4132712976\n"));
    EXPECT_NE(std::string::npos, contents().find("ID=hex:0001feff3d0a\n"));
}

// Eight stored bytes do not fit in four: the read fails as a whole instead of handing out a cut
// value.
TEST_F(LinuxSettingsFileTest, TooSmallABufferFails) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    const uint8_t data[8] = {};
    key.writeValue("long", Type::Binary, data, sizeof(data));
    uint8_t out[4];
    uint32_t size = sizeof(out);
    EXPECT_FALSE(key.readValue("long", out, &size));
}

TEST_F(LinuxSettingsFileTest, DamagedFilesReadAsAbsentValues) {
    const std::string header = std::string(LinuxSettingsFile::Header) + "\n";
    struct Case {
        const char* name;
        std::string content;
        bool languageFound;
    };
    // The explicit length 16 in the first case carries the text past its null bytes. Without the
    // header even a well-formed line is not believed. The last case mixes a number above 32 bits,
    // an odd count of hex digits, an escape one digit short and an unknown type with one good
    // line, which must survive.
    const Case cases[] = {
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 16), false},
        {"no header", "language=dword:1\n", false},
        {"empty file", "", false},
        {"cut in the middle of a line", header + "language=dword:1\ntime=dwo", true},
        {"bad lines lose only themselves",
         header + "x=dword:99999999999\ny=hex:abc\nz=sz:\\x4\nlanguage=dword:1\nw=nope:1\n", true},
    };
    for (const Case& c : cases) {
        writeFile(c.content);
        LinuxSettingsFile key(root);
        // Damage never fails the open; it only makes values absent.
        ASSERT_TRUE(key.open(KeyPath)) << c.name;
        EXPECT_EQ(c.languageFound, has(key, "language")) << c.name;
        for (const char* name : {"x", "y", "z", "w", "time"}) EXPECT_FALSE(has(key, name)) << c.name;
    }
}

// A crash between writing the temporary file and renaming it leaves the temporary
// behind; it is never read, and the key keeps its last complete state.
TEST_F(LinuxSettingsFileTest, LeftoverTemporaryFilesAreIgnored) {
    {
        LinuxSettingsFile key(root);
        ASSERT_TRUE(key.open(KeyPath));
        const uint8_t one[4] = {1, 0, 0, 0};
        key.writeValue("language", Type::Dword, one, 4);
    }
    // The language line here is complete and differs from the stored one, so picking up this file
    // would show as 2 instead of 1.
    std::ofstream(root + "/vorra/." + FileName + ".tmp-ABC123")
        << LinuxSettingsFile::Header << "\nlanguage=dword:2\ntime=dw";
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    bool found = false;
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), read(key, "language", &found));
}

// A writer killed at an arbitrary moment leaves either the old or the new file.
TEST_F(LinuxSettingsFileTest, KillingAWriterNeverTearsTheFile) {
    // The child sends one byte through this pipe after each finished pair of writes, which lets
    // the parent kill it only once real work has been done.
    int progress[2];
    ASSERT_EQ(0, ::pipe(progress));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(progress[0]);
        LinuxSettingsFile key(root);
        // _exit ends the child without running the destructors and exit handlers it inherited from
        // the test process.
        if (!key.open(KeyPath)) ::_exit(1);
        for (uint32_t i = 1;; ++i) {
            // Each file holds a counter and a long text made from it, which must agree.
            const uint8_t counter[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                        static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 24)};
            const std::string text = std::string(3000, static_cast<char>('a' + i % 26));
            key.writeValue("counter", Type::Dword, counter, 4);
            key.writeValue("text", Type::String, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<uint32_t>(text.size()));
            if (::write(progress[1], "x", 1) != 1) ::_exit(1);
        }
    }
    ::close(progress[1]);
    char buffer[20];
    size_t seen = 0;
    while (seen < 20) {
        const ssize_t n = ::read(progress[0], buffer, sizeof(buffer));
        // The parent has closed its own write end, so a child that gave up early makes read return
        // 0 here instead of blocking forever.
        ASSERT_GT(n, 0);
        seen += static_cast<size_t>(n);
    }
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure that no writer is left when the file is opened below.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(progress[0]);

    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    bool found = false;
    const std::vector<uint8_t> counter = read(key, "counter", &found);
    ASSERT_TRUE(found);
    const std::vector<uint8_t> text = read(key, "text", &found);
    ASSERT_TRUE(found);
    const uint32_t i = counter[0] | counter[1] << 8 | counter[2] << 16 | uint32_t(counter[3]) << 24;
    // Twenty bytes were received, so the write of counter 20 had returned before the kill.
    EXPECT_GE(i, 20u);
    ASSERT_EQ(3000u, text.size());
    // The text is written after the counter: it belongs to this counter or the one before.
    const uint32_t letter = text[0];
    // Killed between the two writes of round 27, the file holds counter 27 with the text of round
    // 26: 'a' where 27 alone would give 'b'.
    EXPECT_TRUE(letter == 'a' + i % 26 || letter == 'a' + (i - 1) % 26);
    // One letter throughout shows that the text is not a mix of two rounds.
    EXPECT_EQ(std::string(3000, static_cast<char>(letter)), std::string(text.begin(), text.end()));
}

TEST_F(LinuxSettingsFileTest, AFolderThatCannotBeMadeFailsTheOpen) {
    // A plain file in the folder's place blocks its creation for root too, which permissions would
    // not.
    std::ofstream(root + "/vorra") << "a file where the folder should be";
    LinuxSettingsFile key(root);
    EXPECT_FALSE(key.open(KeyPath));
    EXPECT_FALSE(key.isOpen());
    const uint8_t one[4] = {1, 0, 0, 0};
    EXPECT_FALSE(key.writeValue("language", Type::Dword, one, 4));
}

TEST_F(LinuxSettingsFileTest, AFailedWriteKeepsTheOldValue) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    const uint8_t one[4] = {1, 0, 0, 0};
    const uint8_t two[4] = {2, 0, 0, 0};
    ASSERT_TRUE(key.writeValue("language", Type::Dword, one, 4));
    fs::remove_all(root + "/vorra");  // nowhere left to write
    EXPECT_FALSE(key.writeValue("language", Type::Dword, two, 4));
    bool found = false;
    // With the folder gone, the value comes from what the open key still holds, and the refused 2
    // must not have replaced it there.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), read(key, "language", &found));
}

TEST_F(LinuxSettingsFileTest, UnwritableFolderGivesDefaultsAndFailingWrites) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    fs::create_directories(root + "/vorra");
    // Without write permission the folder can be entered and listed, but no file can be created in
    // it.
    fs::permissions(root + "/vorra", fs::perms::owner_read | fs::perms::owner_exec);
    const auto previous = services().newSettingsBackend;
    // The lambda reaches root through the fixture, so it must not stay installed after the case.
    services().newSettingsBackend = [this] { return std::make_unique<LinuxSettingsFile>(root); };
    SettingsStore store;
    EXPECT_FALSE(store.open(KeyPath));
    EXPECT_EQ(0u, store.readInt("language"));
    EXPECT_FALSE(store.writeInt("language", 1));
    services().newSettingsBackend = previous;
}

TEST_F(LinuxSettingsFileTest, TheStoreWorksOnTheFile) {
    const auto previous = services().newSettingsBackend;
    services().newSettingsBackend = [this] { return std::make_unique<LinuxSettingsFile>(root); };
    {
        // The inner scope destroys the first store before the second opens, so the values read
        // below have gone through the file.
        SettingsStore store;
        ASSERT_TRUE(store.open(KeyPath));
        store.writeInt("language", 2);
        store.writeString("lastLogin", "Åsa");
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(KeyPath));
    EXPECT_EQ(2u, store.readInt("language"));
    EXPECT_STREQ("Åsa", store.readString("lastLogin"));
    // Å is the single byte C5 and is written as an escape; the terminator that the store passes
    // along leaves no mark on the line.
    EXPECT_NE(std::string::npos, contents().find("lastLogin=sz:\\xC5sa\n"));
    services().newSettingsBackend = previous;
}

TEST(LinuxSettingsRoot, FollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv calls below may invalidate the text that getenv returned.
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ("/cfg/here", LinuxSettingsFile::configRootFromEnvironment());
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is passed over in favour of .config in the home folder, which can
    // be checked only if HOME is an absolute path.
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(std::string(home) + "/.config", LinuxSettingsFile::configRootFromEnvironment());
    }
    // xdg is empty both for an unset and for an empty variable; the pointer tells which state to
    // restore.
    if (savedXdg) {
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
