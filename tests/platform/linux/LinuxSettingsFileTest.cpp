/*
 * Runs LinuxSettingsFile against real files in a temporary folder and checks both the values a key
 * returns and the bytes left on disk. A test usually writes through one object and reads through a
 * new one, so that what it sees must have come from the file and not from the first object's
 * memory. Cases about other users, other copies of the program or a stuck lock run in a forked
 * child, which works in the same folder and reports through its exit code: 0 for success, another
 * number for the step that went wrong. Two tests go through SettingsStore instead, by replacing
 * the backend factory in services(), and the last one checks only how the config folder is chosen
 * from the environment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Services.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxSettingsFile.h"
#include "settings/SettingsStore.h"
#include "tests/posix/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using Type = SettingsBackend::Type;

// The å has to reach open() as the single byte E5, which becomes the pair C3 A5 in FileName. The
// SOFTWARE part does not appear in the path on disk; vorra becomes the folder.
constexpr const char KeyPath[] = "SOFTWARE\\vorra\\Fråga_Pellvik";
// The file name in UTF-8: "Fråga_Pellvik.ini".
const std::string FileName = "Fr\xC3\xA5ga_Pellvik.ini";

// googletest builds a new fixture object for every test, so the tests share no files. A forked
// child gets a copy of root and therefore works in its parent's folder.
class LinuxSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pellvik-settings-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // UnwritableFolderGivesDefaultsAndFailingWrites takes the owner's write permission from
        // this folder, and without it remove_all could not delete what is inside. In tests that
        // never made the folder the error code takes the failure, so nothing is thrown.
        fs::permissions(root + "/vorra", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    std::string file() const { return root + "/vorra/" + FileName; }
    // Gives the file's exact bytes, so line ends and escapes can be compared. A file that cannot
    // be opened gives an empty string.
    std::string contents() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string& text) const {
        fs::create_directories(root + "/vorra");
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the caller goes on to open a key.
        std::ofstream(file(), std::ios::binary) << text;
    }
    // size goes in as the room in the buffer and comes back as the length of the value, so 4096
    // bytes is the longest value this helper can return.
    static std::vector<uint8_t> read(LinuxSettingsFile& key, const char* name, bool* found) {
        std::vector<uint8_t> data(4096);
        uint32_t size = static_cast<uint32_t>(data.size());
        *found = key.readValue(name, data.data(), &size);
        // A failed read gives an empty vector whatever size holds. A test that expects bytes
        // therefore fails on a missing value even when it does not look at found.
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

TEST_F(LinuxSettingsFileTest, KeyPathBecomesAFileUnderTheConfigFolder) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    EXPECT_EQ(file(), key.filePath());
    EXPECT_TRUE(fs::is_regular_file(file())) << "opening creates the key";
    // A new key is a file with the header line and nothing else.
    EXPECT_EQ(std::string(LinuxSettingsFile::Header) + "\n", contents());
}

TEST_F(LinuxSettingsFileTest, UnsafeKeyPathsAreRefused) {
    // In order: a step to the parent folder, an empty last part, a slash inside a part, a lone
    // dot, a control character, the byte 0x81, which has no character in code page 1252, and an
    // empty path.
    for (const char* bad : {"SOFTWARE\\..\\x", "SOFTWARE\\vorra\\", "SOFTWARE\\a/b\\c", "SOFTWARE\\vorra\\.",
                            "SOFTWARE\\v\x01\\x", "SOFTWARE\\v\x81\\x", ""}) {
        LinuxSettingsFile key(root);
        EXPECT_FALSE(key.open(bad)) << bad;
    }
    // The refusal must come before any folder is made. All the paths share one root, so a single
    // stray folder or file from any of them fails here.
    EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(LinuxSettingsFileTest, KeyNamesGoThroughThe1252Table) {
    // The euro of the 0x80 row and a Latin-1 letter, as UTF-8 file names.
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open("SOFTWARE\\vorra\\\x80 \xE5"));
    // 0x80 is U+20AC in code page 1252 and takes three bytes in UTF-8, while 0xE5 is U+00E5 and
    // takes two. Reading the name as plain Latin-1 would turn 0x80 into a control character.
    EXPECT_EQ(root + "/vorra/\xE2\x82\xAC \xC3\xA5.ini", key.filePath());
}

TEST_F(LinuxSettingsFileTest, ValuesKeepTheirTypesAcrossReopening) {
    // Lowest byte first, this is 0xF6543210, or 4132712976 as the file must spell it. The top bit
    // is set, so a signed conversion would show up as a negative number.
    const std::vector<uint8_t> dword = {0x10, 0x32, 0x54, 0xF6};
    // Holds characters that could upset a format of name=value lines: an equals sign, a backslash,
    // quotes, a line break and a # at the start of a line. The terminator is added as a char
    // because one inside the literal would end the string there.
    const std::string text = std::string("pelle = \\ \"åsa\"\n#x") + '\0';
    // Stored without its terminator and expected back without one, so the file has to keep this
    // apart from a string that ends in zero.
    const std::string raw = "no terminator";
    // The last two bytes are 3D and 0A, the format's own separator and line end, so the expected
    // text is 0001feff3d0a.
    const std::vector<uint8_t> binary = {0, 1, 0xFE, 0xFF, '=', '\n'};
    {
        LinuxSettingsFile key(root);
        ASSERT_TRUE(key.open(KeyPath));
        EXPECT_TRUE(key.writeValue("time", Type::Dword, dword.data(), 4));
        EXPECT_TRUE(key.writeValue("lastLogin", Type::String, reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint32_t>(text.size())));
        EXPECT_TRUE(key.writeValue("raw", Type::String, reinterpret_cast<const uint8_t*>(raw.data()),
                                   static_cast<uint32_t>(raw.size())));
        EXPECT_TRUE(key.writeValue("ID", Type::Binary, binary.data(), 6));
        // The name itself contains a space and an equals sign, and must be found again under
        // exactly that name.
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
    EXPECT_NE(std::string::npos, contents().find("time=dword:4132712976\n"));
    EXPECT_NE(std::string::npos, contents().find("ID=hex:0001feff3d0a\n"));
}

TEST_F(LinuxSettingsFileTest, TooSmallABufferFails) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    const uint8_t data[8] = {};
    key.writeValue("long", Type::Binary, data, sizeof(data));
    uint8_t out[4];
    uint32_t size = sizeof(out);
    // Eight stored bytes do not fit in four: the call has to fail and not hand back a shortened
    // value.
    EXPECT_FALSE(key.readValue("long", out, &size));
}

TEST_F(LinuxSettingsFileTest, DamagedFilesReadAsAbsentValues) {
    const std::string header = std::string(LinuxSettingsFile::Header) + "\n";
    struct Case {
        const char* name;
        std::string content;
        bool languageFound;
    };
    // In the last case 99999999999 does not fit in 32 bits, abc has an odd number of hex digits,
    // \x4 lacks its second digit and nope is no known type. The good language line stands among
    // them and must still be read. Without the header even a well-formed line counts for nothing.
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
        // A file that can be read but makes no sense still opens, as a key without those values.
        // That differs from a path that cannot be read, where open() must fail.
        ASSERT_TRUE(key.open(KeyPath)) << c.name;
        EXPECT_EQ(c.languageFound, has(key, "language")) << c.name;
        for (const char* name : {"x", "y", "z", "w", "time"}) EXPECT_FALSE(has(key, name)) << c.name;
    }
}

// A crash between writing the temporary file and renaming it leaves the temporary
// behind; it is never read, the key keeps its last complete state, and the next write
// removes it (and nothing else).
TEST_F(LinuxSettingsFileTest, LeftoverTemporaryFilesAreIgnoredAndRemovedAtTheNextWrite) {
    const uint8_t one[4] = {1, 0, 0, 0};
    {
        LinuxSettingsFile key(root);
        ASSERT_TRUE(key.open(KeyPath));
        key.writeValue("language", Type::Dword, one, 4);
    }
    // The two names differ only after ".tmp-": ABC123 has six characters and notours has seven.
    // The write may delete the first but must leave the second.
    const std::string leftover = root + "/vorra/." + FileName + ".tmp-ABC123";
    const std::string someoneElses = root + "/vorra/." + FileName + ".tmp-notours";
    // The leftover says language 2 while the real file says 1, so a reader that picked up the
    // temporary would show itself by the value.
    std::ofstream(leftover) << LinuxSettingsFile::Header << "\nlanguage=dword:2\ntime=dw";
    std::ofstream(someoneElses) << "kept";
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    bool found = false;
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), read(key, "language", &found));
    // Opening and reading leave the leftover alone; its removal belongs to the write below.
    EXPECT_TRUE(fs::exists(leftover));
    ASSERT_TRUE(key.writeValue("time", Type::Dword, one, 4));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(someoneElses));
}

// A writer killed at an arbitrary moment leaves either the old or the new file.
TEST_F(LinuxSettingsFileTest, KillingAWriterNeverTearsTheFile) {
    // The child sends one byte after each finished pair of writes, which tells the parent how far
    // it has come.
    int progress[2];
    ASSERT_EQ(0, ::pipe(progress));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(progress[0]);
        LinuxSettingsFile key(root);
        if (!key.open(KeyPath)) ::_exit(1);
        for (uint32_t i = 1;; ++i) {
            // Each file holds a counter and a long text made from it, which must agree.
            const uint8_t counter[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                        static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 24)};
            // The letter follows the counter: 20 gives 'u', 25 gives 'z' and 26 starts again at
            // 'a'. As the whole text is one letter, a mix of two states would be visible.
            const std::string text = std::string(3000, static_cast<char>('a' + i % 26));
            key.writeValue("counter", Type::Dword, counter, 4);
            key.writeValue("text", Type::String, reinterpret_cast<const uint8_t*>(text.data()),
                           static_cast<uint32_t>(text.size()));
            // The child has closed its own read end, so if the parent goes away this write fails
            // or raises SIGPIPE and the endless loop stops.
            if (::write(progress[1], "x", 1) != 1) ::_exit(1);
        }
    }
    ::close(progress[1]);
    char buffer[20];
    size_t seen = 0;
    // Twenty bytes mean twenty complete pairs, which is why the counter found later must be at
    // least 20. The child keeps writing meanwhile, so the kill lands at no particular point.
    while (seen < 20) {
        // The parent has closed its copy of the write end. If the child exits early this returns 0
        // and the assertion fails, where otherwise it would block for good.
        const ssize_t n = ::read(progress[0], buffer, sizeof(buffer));
        ASSERT_GT(n, 0);
        seen += static_cast<size_t>(n);
    }
    ::kill(child, SIGKILL);
    // Waiting for the child before opening the key makes sure that no write is still under way
    // while the file is examined.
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
    // Puts the bytes together lowest first, as the child took them apart. The cast keeps the top
    // byte from being shifted into the sign bit of an int.
    const uint32_t i = counter[0] | counter[1] << 8 | counter[2] << 16 | uint32_t(counter[3]) << 24;
    EXPECT_GE(i, 20u);
    ASSERT_EQ(3000u, text.size());
    // The text is written after the counter: it belongs to this counter or the one before.
    const uint32_t letter = text[0];
    // If the kill falls between the two writes for 27, the counter is 27 but the text is still
    // that of 26: 'a' where 27 would give 'b'. Both letters are correct.
    EXPECT_TRUE(letter == 'a' + i % 26 || letter == 'a' + (i - 1) % 26);
    EXPECT_EQ(std::string(3000, static_cast<char>(letter)), std::string(text.begin(), text.end()));
}

// Two copies of the program on one file: each write changes only its own value.
TEST_F(LinuxSettingsFileTest, ASecondCopysChoiceSurvivesTheFirstCopysWrite) {
    writeFile(std::string(LinuxSettingsFile::Header) + "\nlanguage=dword:0\ntime=dword:5\n");
    LinuxSettingsFile first(root);
    ASSERT_TRUE(first.open(KeyPath));  // reads language 0
    // The write happens in another process while first stays open, so first cannot learn of it
    // through shared memory.
    const int second = runInChild([this] {
        LinuxSettingsFile key(root);
        const uint8_t norwegian[4] = {2, 0, 0, 0};
        return key.open(KeyPath) && key.writeValue("language", Type::Dword, norwegian, 4) ? 0 : 1;
    });
    ASSERT_EQ(0, second);
    const uint8_t time[4] = {100, 0, 0, 0};
    // first still remembers language 0 from its open. The write has to put time into the file as
    // it is now; storing everything first remembers would bring the 0 back.
    ASSERT_TRUE(first.writeValue("time", Type::Dword, time, 4));

    // A new object shows what is on disk, whatever first holds in memory.
    LinuxSettingsFile again(root);
    ASSERT_TRUE(again.open(KeyPath));
    bool found = false;
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0}), read(again, "language", &found));
    EXPECT_EQ((std::vector<uint8_t>{100, 0, 0, 0}), read(again, "time", &found));
}

// Writers at the same moment take turns: every value of both ends up in the file.
TEST_F(LinuxSettingsFileTest, CopiesWritingAtOnceLoseNoValue) {
    constexpr int Values = 40;
    // Runs in both processes, each with its own key object. The results 1 and 2 tell a failed open
    // from a failed write.
    auto writeMany = [this](char prefix) {
        LinuxSettingsFile key(root);
        if (!key.open(KeyPath)) return 1;
        for (int i = 0; i < Values; ++i) {
            // A char plus a std::string joins them, giving names such as "a0" and "b39", so the
            // two writers never use the same name.
            const std::string name = prefix + std::to_string(i);
            const uint8_t value[4] = {uint8_t(i), 0, 0, 0};
            if (!key.writeValue(name.c_str(), Type::Dword, value, 4)) return 2;
        }
        return 0;
    };
    int results[2] = {-1, -1};
    // Forked directly because the parent has to write at the same time, whereas runInChild gives
    // back the child's result and so returns after it has ended.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) ::_exit(writeMany('b'));
    results[0] = writeMany('a');
    int status = 0;
    ::waitpid(other, &status, 0);
    // A child ended by a signal has no exit code; it counts as -1 and fails the check below.
    results[1] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ASSERT_EQ(0, results[0]);
    ASSERT_EQ(0, results[1]);

    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    for (char prefix : {'a', 'b'}) {
        // A writer that saved an older picture of the file over the other's work would leave gaps
        // among these names.
        for (int i = 0; i < Values; ++i) {
            bool found = false;
            const std::string name = prefix + std::to_string(i);
            EXPECT_EQ((std::vector<uint8_t>{uint8_t(i), 0, 0, 0}), read(key, name.c_str(), &found)) << name;
        }
    }
}

// Something at the settings path that cannot be read holds the user's values, or is not
// a file at all: the store opens nothing, writes nothing over it, says so once, and
// never waits for a FIFO's writer.
TEST_F(LinuxSettingsFileTest, APathThatCannotBeReadIsNeverReplaced) {
    const std::string stored = std::string(LinuxSettingsFile::Header) + "\nlanguage=dword:2\n";
    struct Case {
        const char* what;
        // Marks a case that depends on permissions, which do not hold root back, so the child must
        // first become another user.
        bool asOtherUser;
        // make and stillThere run in the parent, which keeps its own rights; the attempt to open
        // and write runs in the child between them.
        std::function<void()> make;
        std::function<bool()> stillThere;
    } cases[] = {
        {"a file we may not read", true,
         [&] {
             writeFile(stored);
             // mkdtemp gives the folder to its owner alone. It is opened up here so that the other
             // user gets as far as the file and is stopped by the file's own mode.
             fs::permissions(root, fs::perms::all);
             fs::permissions(root + "/vorra",
                             fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
             // As root the child runs as another user, whom this mode shuts out.
             fs::permissions(
                 file(), ::geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
         },
         [&] {
             // Without root the mode was set to none, and the owner could not read the file back
             // to compare it.
             fs::permissions(file(), fs::perms::owner_read);
             return contents() == stored;
         }},
        {"a FIFO", false,
         [&] {
             fs::create_directories(root + "/vorra");
             ::mkfifo(file().c_str(), 0600);
         },
         [&] { return fs::is_fifo(file()); }},
        {"a folder", false, [&] { fs::create_directories(file()); },
         [&] { return fs::is_directory(file()) && fs::is_empty(file()); }},
        // Its values cannot all be read; the next write would drop the rest.
        {"a file larger than the reader takes", false,
         [&] { writeFile(stored + std::string(10 << 20, ';')); },
         [&] { return contents() == stored + std::string(10 << 20, ';'); }},
    };
    const std::string noOtherUser = whyNoOtherUser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asOtherUser && !noOtherUser.empty()) continue;  // said below
        // The cases put a file, a FIFO and a folder at the same path, so each has to start without
        // the one before.
        fs::remove_all(root + "/vorra");
        c.make();
        std::string errors;
        const int result = runInChild(
            [this, &c] {
                if (c.asOtherUser && !becomeNobodyIfRoot()) return 9;
                LinuxSettingsFile key(root);
                // A failed open must also leave the key closed, so that the write below has
                // nothing to work on.
                if (key.open(KeyPath) || key.isOpen()) return 1;
                const uint8_t one[4] = {1, 0, 0, 0};
                if (key.writeValue("language", Type::Dword, one, 4)) return 2;
                return 0;
            },
            10, &errors);
        EXPECT_EQ(0, result);
        EXPECT_TRUE(c.stillThere());
        EXPECT_NE(std::string::npos, errors.find(file()));
        // Both the open and the write fail, yet standard error must hold a single line.
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    }
    // Skipping comes last because it ends the test: the cases that need no other user have been
    // checked by now.
    if (!noOtherUser.empty()) GTEST_SKIP() << "the file we may not read: " << noOtherUser;
}

// The reader refuses a file over its limit, so the writer never makes one: the write
// that would pass it fails and every other value stays.
TEST_F(LinuxSettingsFileTest, AWriteThatWouldPassTheSizeLimitIsRefused) {
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    const uint8_t two[4] = {2, 0, 0, 0};
    ASSERT_TRUE(key.writeValue("language", Type::Dword, two, 4));
    // sizeof counts the terminator, so four bytes are stored: C5, s, a and 0.
    const uint8_t login[] = "\xC5sa";
    ASSERT_TRUE(key.writeValue("lastLogin", Type::String, login, sizeof login));
    // Every byte outside printable ASCII takes four in the file.
    const std::vector<uint8_t> big(LinuxSettingsFile::MaxFileSize / 4 + 1, 0xC5);
    // The value has MaxFileSize / 4 + 1 bytes, and at four characters for each its text alone is
    // longer than MaxFileSize, although the raw bytes are only about a quarter of that. The limit
    // therefore has to be checked on the encoded text.
    EXPECT_FALSE(key.writeValue("big", Type::String, big.data(), uint32_t(big.size())));
    EXPECT_FALSE(has(key, "big"));
    EXPECT_LE(contents().size(), LinuxSettingsFile::MaxFileSize);

    // Reopening shows that the refused write left the stored file as it was, and not just the
    // values in memory.
    LinuxSettingsFile again(root);
    ASSERT_TRUE(again.open(KeyPath));
    bool found = false;
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0}), read(again, "language", &found));
    EXPECT_EQ((std::vector<uint8_t>(login, login + sizeof login)), read(again, "lastLogin", &found));
    EXPECT_FALSE(has(again, "big"));
}

// A file saved by an editor with CR LF line ends keeps its values; the next write
// stores them with LF.
TEST_F(LinuxSettingsFileTest, CrLfLineEndsReadAsLfAndAreWrittenLf) {
    writeFile(std::string(LinuxSettingsFile::Header) + "\r\nlanguage=dword:2\r\nlastLogin=sz:\\xC5sa\r\n");
    LinuxSettingsFile key(root);
    ASSERT_TRUE(key.open(KeyPath));
    bool found = false;
    EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0}), read(key, "language", &found));
    // The file spells out no terminator after sz:, but the value comes back with one.
    EXPECT_EQ((std::vector<uint8_t>{0xC5, 's', 'a', 0}), read(key, "lastLogin", &found));
    const uint8_t five[4] = {5, 0, 0, 0};
    ASSERT_TRUE(key.writeValue("time", Type::Dword, five, 4));
    // Comparing the whole file shows that no CR is left, that the old lines keep their order and
    // that the new value comes after them.
    EXPECT_EQ(
        std::string(LinuxSettingsFile::Header) + "\nlanguage=dword:2\nlastLogin=sz:\\xC5sa\ntime=dword:5\n",
        contents());
}

// Something other than a file at the lock's path: no write can be stored, and that is
// said once, not at every write nor never.
TEST_F(LinuxSettingsFileTest, ALockThatIsNoFileIsSaidOnce) {
    const std::string stored = std::string(LinuxSettingsFile::Header) + "\nlanguage=dword:2\n";
    const std::string lock = root + "/vorra/." + FileName + ".lock";
    // Lies outside the vorra folder, where the link case points. A writer that followed the link
    // would change this file.
    const std::string target = root + "/target";
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { ::mkfifo(lock.c_str(), 0600); }},
        {"a link", [&] { fs::create_symlink(target, lock); }},
        {"a folder", [&] { fs::create_directories(lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root + "/vorra");
        std::ofstream(target) << "untouched";
        writeFile(stored);
        c.make();
        std::string errors;
        const int result = runInChild(
            [this] {
                LinuxSettingsFile key(root);
                // Reading must work without a usable lock; only the writes are expected to fail.
                if (!key.open(KeyPath)) return 1;
                // Three failing writes, but a single line on standard error in the check below.
                for (uint8_t i = 0; i < 3; ++i) {
                    const uint8_t value[4] = {i, 0, 0, 0};
                    if (key.writeValue("time", Type::Dword, value, 4)) return 2;
                }
                return 0;
            },
            10, &errors);
        EXPECT_EQ(0, result);
        EXPECT_EQ(stored, contents());
        EXPECT_EQ(std::string("untouched"),
                  std::string(std::istreambuf_iterator<char>(std::ifstream(target).rdbuf()), {}));
        EXPECT_NE(std::string::npos, errors.find(lock)) << errors;
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
    }
}

// A copy of the program stuck while holding the lock: the first write waits its bound
// and says so, later writes wait only briefly, and once the lock is free they work.
TEST_F(LinuxSettingsFileTest, AStuckHolderOfTheLockIsWaitedForOnceARun) {
    writeFile(std::string(LinuxSettingsFile::Header) + "\nlanguage=dword:2\n");
    const std::string lock = root + "/vorra/." + FileName + ".lock";
    const int holder = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_LE(0, holder);
    // A flock belongs to the open file description, which a fork shares. The child can therefore
    // release this lock through the inherited descriptor, while a separate open of the same path
    // is shut out until then.
    ASSERT_EQ(0, ::flock(holder, LOCK_EX));
    std::string errors;
    const int result = runInChild(
        [this, holder] {
            using Clock = std::chrono::steady_clock;
            LinuxSettingsFile key(root);
            if (!key.open(KeyPath)) return 1;
            const uint8_t one[4] = {1, 0, 0, 0};
            const auto start = Clock::now();
            // Must fail, and the time it took is compared with WaitMs below: giving up sooner
            // would be wrong too.
            if (key.writeValue("language", Type::Dword, one, 4)) return 2;
            const auto firstDone = Clock::now();
            for (int i = 0; i < 4; ++i) {
                if (key.writeValue("language", Type::Dword, one, 4)) return 3;
            }
            // The limit for the four later writes is half of one full wait, so even a single
            // further full wait among them would exceed it.
            const auto allDone = Clock::now();
            if (firstDone - start < std::chrono::milliseconds(linuxfiles::WriteLock::WaitMs)) return 4;
            // Four more full waits would take eight seconds; the short ones take 0.4.
            if (allDone - firstDone > std::chrono::milliseconds(linuxfiles::WriteLock::WaitMs / 2)) return 5;
            ::flock(holder, LOCK_UN);
            // Uses the same key object that failed before, so earlier timeouts must not keep it
            // from writing once the lock is free.
            return key.writeValue("language", Type::Dword, one, 4) ? 0 : 6;
        },
        20, &errors);
    ::close(holder);
    EXPECT_EQ(0, result);
    EXPECT_NE(std::string::npos, contents().find("language=dword:1\n"));
    EXPECT_NE(std::string::npos, errors.find(lock)) << errors;
    EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
}

TEST_F(LinuxSettingsFileTest, AFolderThatCannotBeMadeFailsTheOpen) {
    std::ofstream(root + "/vorra") << "a file where the folder should be";
    LinuxSettingsFile key(root);
    EXPECT_FALSE(key.open(KeyPath));
    EXPECT_FALSE(key.isOpen());
    const uint8_t one[4] = {1, 0, 0, 0};
    // Writing to a key that never opened has to report failure as well.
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
    // The value in memory may change only once the file has been stored. Otherwise the program
    // would show a 2 that is gone at the next start.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0}), read(key, "language", &found));
}

TEST_F(LinuxSettingsFileTest, UnwritableFolderGivesDefaultsAndFailingWrites) {
    if (const std::string why = whyNoOtherUser(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(root + "/vorra");
    // Lets the other user reach the vorra folder, so that the missing write permission there is
    // what stops the open.
    fs::permissions(root, fs::perms::all);
    fs::permissions(root + "/vorra", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
    // As root, as another user: permissions do not bind root.
    const int result = runInChild([this] {
        if (!becomeNobodyIfRoot()) return 9;
        // Set in the child, so the parent's services() keeps its own factory and nothing has to be
        // put back.
        services().newSettingsBackend = [this] { return std::make_unique<LinuxSettingsFile>(root); };
        SettingsStore store;
        if (store.open(KeyPath)) return 1;
        // A store that failed to open still answers reads, with 0 for a number.
        if (store.readInt("language") != 0) return 2;
        return store.writeInt("language", 1) ? 3 : 0;
    });
    EXPECT_EQ(0, result);
}

TEST_F(LinuxSettingsFileTest, TheStoreWorksOnTheFile) {
    // services() is shared by the whole test program, so the factory is kept here and put back at
    // the end for later tests.
    const auto previous = services().newSettingsBackend;
    services().newSettingsBackend = [this] { return std::make_unique<LinuxSettingsFile>(root); };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(KeyPath));
        store.writeInt("language", 2);
        store.writeString("lastLogin", "Åsa");
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(KeyPath));
    EXPECT_EQ(2u, store.readInt("language"));
    EXPECT_STREQ("Åsa", store.readString("lastLogin"));
    // Å is stored as its single code page byte C5 and escaped, so the file itself stays plain
    // ASCII here.
    EXPECT_NE(std::string::npos, contents().find("lastLogin=sz:\\xC5sa\n"));
    services().newSettingsBackend = previous;
}

TEST(LinuxSettingsRoot, FollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv calls below may invalidate the text that getenv returned. From
    // here on the pointer serves only to tell whether the variable was set.
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/here", 1);
    EXPECT_EQ("/cfg/here", LinuxSettingsFile::configRootFromEnvironment());
    ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        // A relative XDG_CONFIG_HOME is ignored and the folder falls back to .config under HOME.
        // This is checked only where HOME is an absolute path.
        EXPECT_EQ(std::string(home) + "/.config", LinuxSettingsFile::configRootFromEnvironment());
    }
    // A variable that was not set is removed again, since an empty one would not be the same
    // state.
    if (savedXdg) {
        ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
