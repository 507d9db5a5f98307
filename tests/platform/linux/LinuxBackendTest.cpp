/*
 * Exercises the Linux platform classes directly, each test building its own object and sharing no
 * state with the others. Pure functions are fed tables of inputs and expected results, with the
 * input or the expected text printed on failure. The rest runs against the live system: the
 * kernel's own paths, the clock, the resources linked into the test, and a scratch folder under
 * /tmp. The browser fallback test also changes environment variables, so it calls the code in a
 * child process and judges it by the files that fake browsers leave behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/LinuxBrowser.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxGuids.h"
#include "platform/linux/LinuxResources.h"
#include "platform/linux/LinuxSystemFacts.h"
#include "platform/linux/TextCodec.h"
#include "tests/posix/ChildProcess.h"

namespace {

// A pair is checked in both directions, so only text that survives the round trip belongs in this
// table; lossy input goes in the next test.
struct CodecCase {
    const char* latin1;
    const char* utf8;
};

TEST(TextCodec, ConvertsWindowsLatin1AndUtf8BothWays) {
    // A \x escape takes in all hex digits that follow it, so a letter from a to f or a digit right
    // after one needs the literal split in two.
    const CodecCase cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"Fr\xE5ga Pellvik", "Fr\xC3\xA5ga Pellvik"},
        {"\xC5\xC4\xD6\xE5\xE4\xF6\xC6\xD8\xE6\xF8",
         "\xC3\x85\xC3\x84\xC3\x96\xC3\xA5\xC3\xA4\xC3\xB6"
         "\xC3\x86\xC3\x98\xC3\xA6\xC3\xB8"},
        {"\x80 \x99", "\xE2\x82\xAC \xE2\x84\xA2"},  // the euro and trade mark signs of 1252
        {"Skicka Pellvik\ntill en v\xE4n", "Skicka Pellvik\ntill en v\xC3\xA4n"},
    };
    for (const CodecCase& c : cases) {
        EXPECT_EQ(textcodec::toUtf8(c.latin1), c.utf8) << c.utf8;
        EXPECT_EQ(textcodec::fromUtf8(c.utf8), c.latin1) << c.utf8;
    }
}

TEST(TextCodec, MarksWhatCannotBeHeldWithAQuestionMark) {
    EXPECT_EQ(textcodec::toUtf8("\x81"), "\xC2\x81");                 // unassigned: its C1 control
    EXPECT_EQ(textcodec::fromUtf8("\xE2\x98\x83"), "?");              // a snowman
    EXPECT_EQ(textcodec::fromUtf8("a\xC3"), "a?");                    // cut short
    EXPECT_EQ(textcodec::fromUtf8("\xA5x"), "?x");                    // stray continuation
    // Replacement here is per byte, five marks for five bytes, while the well-formed three-byte
    // character above gives a single mark.
    EXPECT_EQ(textcodec::fromUtf8("\xF8\x88\x80\x80\x80"), "?????");  // no such lead byte
    EXPECT_EQ(textcodec::toUtf8(nullptr), "");
    EXPECT_EQ(textcodec::fromUtf8(nullptr), "");
}

TEST(LinuxSystemFacts, ReadsTheFirstThreeNumbersOfTheKernelRelease) {
    struct Case {
        const char* release;
        OsVersion expected;
    };
    const Case cases[] = {
        {"6.1.0-13-amd64", {6, 1, 0}},
        {"5.15.167.4-microsoft-standard-WSL2", {5, 15, 167}},
        {"6.8", {6, 8, 0}},
        {"4.19.0+", {4, 19, 0}},
        {"", {0, 0, 0}},
        {"rolling", {0, 0, 0}},
        {"99999999999.1.2", {0xFFFFFFFFu, 1, 2}},
    };
    for (const Case& c : cases) {
        const OsVersion v = LinuxSystemFacts::parseRelease(c.release);
        EXPECT_EQ(v.major, c.expected.major) << c.release;
        EXPECT_EQ(v.minor, c.expected.minor) << c.release;
        EXPECT_EQ(v.build, c.expected.build) << c.release;
    }
}

TEST(LinuxSystemFacts, KnowsItsOwnExecutable) {
    LinuxSystemFacts facts;
    const std::string path = facts.executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Ties the test to the name of its own binary: renaming the build target means changing this
    // string too.
    EXPECT_NE(path.find("linux_backend_test"), std::string::npos) << path;
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(facts.processorType(), LinuxSystemFacts::PentiumType);
#endif
}

TEST(LinuxGuids, MakesDistinctVersionFourGuids) {
    LinuxGuids guids;
    uint8_t first[16] = {};
    uint8_t second[16] = {};
    ASSERT_TRUE(guids.createGuid(first));
    ASSERT_TRUE(guids.createGuid(second));
    EXPECT_NE(std::memcmp(first, second, 16), 0);
    for (const uint8_t* guid : {first, second}) {
        // Data3 is little-endian in memory: its top nibble, the version, is in byte 7.
        EXPECT_EQ(guid[7] >> 4, 4);
        // The top two bits of byte 8 are the variant, binary 10, so the byte lies between 0x80 and
        // 0xBF and shifts down to 2.
        EXPECT_EQ(guid[8] >> 6, 2);
    }
}

TEST(LinuxBrowser, HandsOnlyWebAddressesToTheDesktop) {
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme matches in either case, and a scheme with nothing after it is refused.
    const Case cases[] = {
        {"http://www.kelvaros.example/", true},
        {"HTTPS://service.example/sendgamefromgame.asp?a=1", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/usr/bin/xterm", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxBrowser::isWebAddress(c.url), c.web) << (c.url ? c.url : "null");
    LinuxBrowser browser;
    EXPECT_FALSE(browser.openUrl("file:///etc/passwd"));
}

// As the Windows program tries the shell, then two browsers by name: the desktop's
// handler, then $BROWSER's commands in turn, then xdg-open; false only when all fail.
// Each fake browser records the arguments it got, one per line.
TEST(LinuxBrowser, TriesTheDesktopThenBrowserThenXdgOpen) {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pellvik-browser-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string root = pattern;
    // Holds characters a shell would act on. The expected records contain it unchanged on one
    // line, which fails if the address is split, expanded or unescaped on its way to the browser.
    const std::string url = "http://www.kelvaros.example/a;b'c$(x)%20d";
    const auto fake = [&](const std::string& path, const std::string& name) {
        fs::create_directories(fs::path(path).parent_path());
        // The script writes under a temporary name and then renames, so a record that exists is
        // already complete. mv needs its full path because the child's PATH holds only the scratch
        // folder. The stream is a temporary that closes at the end of this statement, before the
        // script can be run.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << root << "/opened-by-" << name
                            << ".tmp\n"
                            << "/bin/mv " << root << "/opened-by-" << name << ".tmp " << root << "/opened-by-"
                            << name << "\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    fake(root + "/desktop/record", "desktop");
    fake(root + "/bin/fake-browser", "browser");
    fake(root + "/bin/xdg-open", "xdg-open");
    fs::create_directories(root + "/data/applications");
    std::ofstream(root + "/data/applications/record.desktop")
        << "[Desktop Entry]\nType=Application\nName=Record\nExec=" << root
        << "/desktop/record %u\nMimeType=x-scheme-handler/http;\nNoDisplay=true\n";
    fs::create_directories(root + "/config");
    fs::create_directories(root + "/empty");

    // The BROWSER values cover its rules: commands are separated by colons, one that cannot start
    // passes the turn to the next, and the address replaces %s or, without it, is added as the
    // last argument.
    struct Case {
        const char* what;
        bool handler;
        const char* browser;  // null: unset
        bool xdgOpen;
        const char* openedBy;  // null: nothing opened, openUrl fails
        std::string arguments;
    } cases[] = {
        {"the desktop's handler first", true, "fake-browser", true, "desktop", url + "\n"},
        {"$BROWSER when no handler", false, "missing-browser:fake-browser --new-window", true, "browser",
         "--new-window\n" + url + "\n"},
        {"$BROWSER's %s", false, "fake-browser --url=%s", true, "browser", "--url=" + url + "\n"},
        {"xdg-open last", false, nullptr, true, "xdg-open", url + "\n"},
        {"nothing that starts", false, "missing-browser", false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A record left by the case before would satisfy the wait below at once.
        for (const char* name : {"desktop", "browser", "xdg-open"}) fs::remove(root + "/opened-by-" + name);
        std::ofstream(root + "/config/mimeapps.list")
            << (c.handler ? "[Default Applications]\nx-scheme-handler/http=record.desktop\n" : "");
        // The environment is changed only in the child, so neither later cases nor other tests
        // inherit it. The lambda's 0 or 1 comes back as the result.
        const int result = runInChild([&] {
            ::setenv("XDG_DATA_HOME", (root + (c.handler ? "/data" : "/empty")).c_str(), 1);
            ::setenv("XDG_DATA_DIRS", (root + "/empty").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
            ::setenv("XDG_CONFIG_DIRS", (root + "/empty").c_str(), 1);
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
            ::unsetenv("DISPLAY");
            ::setenv("PATH", (root + (c.xdgOpen ? "/bin" : "/empty")).c_str(), 1);
            if (c.browser) {
                ::setenv("BROWSER", c.browser, 1);
            } else {
                ::unsetenv("BROWSER");
            }
            LinuxBrowser browser;
            return browser.openUrl(url.c_str()) ? 0 : 1;
        });
        EXPECT_EQ(c.openedBy ? 0 : 1, result);
        if (!c.openedBy) continue;
        const std::string record = root + "/opened-by-" + c.openedBy;
        // The browser may still be running when openUrl returns, so the record is polled for up to
        // 500 times 10 ms, or 5 seconds.
        for (int i = 0; i < 500 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(c.arguments, text.str());
        for (const char* name : {"desktop", "browser", "xdg-open"}) {
            if (std::string(name) != c.openedBy) {
                EXPECT_FALSE(fs::exists(root + "/opened-by-" + name)) << name;
            }
        }
    }
    fs::remove_all(root);
}

TEST(LinuxResources, ServesTheEmbeddedArchiveAndIcon) {
    LinuxResources resources;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(resources.findNumbered(99999, &data, &size));
    EXPECT_FALSE(resources.findNamed("no-such.ani", &data, &size));
    EXPECT_FALSE(resources.findNamed(nullptr, &data, &size));
    // The lookups and sizes are asserted, not merely expected, because the signature comparison
    // after them reads through the pointer.
    ASSERT_TRUE(resources.findNumbered(272, &data, &size));
    ASSERT_GT(size, 4);
    EXPECT_EQ(std::memcmp(data, "PK", 2), 0);
    ASSERT_TRUE(resources.findNumbered(341, &data, &size));
    ASSERT_GT(size, 8);
    EXPECT_EQ(std::memcmp(data, "\x89PNG", 4), 0);
}

TEST(LinuxClock, CountsMillisecondsAcrossASleep) {
    LinuxClock clock;
    const uint32_t before = clock.nowMs();
    clock.sleepMs(15);
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF8 to 7 is still 15.
    const uint32_t elapsed = clock.nowMs() - before;
    EXPECT_GE(elapsed, 15u);
    // Loose enough for a busy machine, yet it still catches a wrong unit: 15 ms counted in
    // microseconds would be 15000.
    EXPECT_LT(elapsed, 1000u);
}

}  // namespace
