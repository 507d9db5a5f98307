/*
 * Checks the Linux side of the small platform services: text conversion, system facts, GUIDs, the
 * browser hand-off, embedded resources and the clock. The tests are independent of each other, and
 * several run a table of inputs through one function. They use the real process and system, so the
 * executable's name, the linked resources and real time take part in the results.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/linux/LinuxBrowser.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxGuids.h"
#include "platform/linux/LinuxResources.h"
#include "platform/linux/LinuxSystemFacts.h"
#include "platform/linux/TextCodec.h"

namespace {

struct CodecCase {
    const char* latin1;
    const char* utf8;
};

// Each pair is run in both directions, so a row belongs here only if it converts without loss.
TEST(TextCodec, ConvertsWindowsLatin1AndUtf8BothWays) {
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
    // A lead byte without its continuation gives one mark, not a dropped character.
    EXPECT_EQ(textcodec::fromUtf8("a\xC3"), "a?");                    // cut short
    EXPECT_EQ(textcodec::fromUtf8("\xA5x"), "?x");                    // stray continuation
    // Each of the five bytes gets its own mark, because 0xF8 starts no sequence that could take in
    // the four after it.
    EXPECT_EQ(textcodec::fromUtf8("\xF8\x88\x80\x80\x80"), "?????");  // no such lead byte
    EXPECT_EQ(textcodec::toUtf8(nullptr), "");
    EXPECT_EQ(textcodec::fromUtf8(nullptr), "");
}

// Parsing stops after three numbers, and missing ones count as 0: "6.8" gives 6, 8, 0. A number
// too large for 32 bits is held at 0xFFFFFFFF instead of wrapping, and the numbers after it are
// still read.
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
    // This ties the test to its build target: the binary's path must contain this name.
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
        // The top two bits of byte 8 are binary 10, the standard GUID variant.
        EXPECT_EQ(guid[8] >> 6, 2);
    }
}

TEST(LinuxBrowser, HandsOnlyWebAddressesToTheDesktop) {
    struct Case {
        const char* url;
        bool web;
    };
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
    // openUrl itself turns down an address that isWebAddress rejects, and reports it by returning
    // false.
    EXPECT_FALSE(browser.openUrl("file:///etc/passwd"));
}

TEST(LinuxResources, ServesTheEmbeddedArchiveAndIcon) {
    LinuxResources resources;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(resources.findNumbered(99999, &data, &size));
    EXPECT_FALSE(resources.findNamed("no-such.ani", &data, &size));
    EXPECT_FALSE(resources.findNamed(nullptr, &data, &size));
    ASSERT_TRUE(resources.findNumbered(272, &data, &size));
    ASSERT_GT(size, 4);
    // "PK" opens a ZIP archive. The size is checked first so that the comparison stays inside the
    // data.
    EXPECT_EQ(std::memcmp(data, "PK", 2), 0);
    ASSERT_TRUE(resources.findNumbered(341, &data, &size));
    ASSERT_GT(size, 8);
    EXPECT_EQ(std::memcmp(data, "\x89PNG", 4), 0);
}

TEST(LinuxClock, CountsMillisecondsAcrossASleep) {
    LinuxClock clock;
    const uint32_t before = clock.nowMs();
    clock.sleepMs(15);
    // Unsigned subtraction stays right when the 32-bit counter wraps: from 0xFFFFFFFA to 9 is 15
    // ms.
    const uint32_t elapsed = clock.nowMs() - before;
    EXPECT_GE(elapsed, 15u);
    // The upper bound is loose because a busy machine may wake the sleeper late.
    EXPECT_LT(elapsed, 1000u);
}

}  // namespace
