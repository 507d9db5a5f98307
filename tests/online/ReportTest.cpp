/*
 * Checks the parts of a score report one by one, then whole reports sent through a scripted HTTP
 * client, so no network is needed. InternetBinding and Report are two names for the same
 * OnlineFixture and differ only in the suite name they give. The usual course there is to set up
 * http, settings or platform first, then call sendReport, then read the outcome from the account
 * and from http.requests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "online/ExecutableIntegrity.h"
#include "online/HexScramble.h"
#include "online/ReportReply.h"
#include "online/SpeedMeasure.h"
#include "online/SystemDescription.h"
#include "platform/scripted/ScriptedSystemFacts.h"
#include "tests/online/OnlineFixture.h"

namespace {

TEST(HexScramble, XorsEachByteWithTheKeyAndWritesTwoUpperCaseDigits) {
    EXPECT_EQ(hexScramble("", TestKey), "");
    // 'A' ^ 0x5A = 0x1B, 'B' ^ 0x3C = 0x7E.
    EXPECT_EQ(hexScramble("AB", TestKey), "1B7E");
    // The key's first byte applies again at byte 8.
    std::string nine(9, '\0');
    // XOR with zero bytes yields the key bytes themselves, so the expected text is the eight key
    // bytes in hex, then the first one again.
    EXPECT_EQ(hexScramble(nine, TestKey), "5A3C9107E46B28D35A");
    // Bytes count as unsigned: 0xE5 ^ 0x5A = 0xBF.
    EXPECT_EQ(hexScramble("\xE5", TestKey), "BF");
    std::string text = "someone@example.org";
    EXPECT_EQ(hexScramble(text, TestKey).size(), 2 * text.size());
    EXPECT_EQ(unscramble(hexScramble(text, TestKey), TestKey), text);
}

TEST(ReportReply, TrimsThenReadsStatusAndPage) {
    struct Case {
        const char* reply;
        const char* trimmed;
        int32_t status;
        int32_t page;
    } cases[] = {
        {"1\n3", "1\n3", 1, 3},
        {"0", "0", 0, 0},
        {"\r\n\n  2\r\n7 \t ", "2\r\n7", 2, 7},
        {"-1\r\n", "-1", -1, 0},
        {"welcome", "welcome", 0, 0},
        {"3\nno page", "3\nno page", 3, 0},
        {" \r\n\t", "", 0, 0},
        {"99999999999\n5", "99999999999\n5", INT32_MAX, 5},
    };
    // Parsing gets the trimmed text. In the case with status 2 and page 7 the outer white space
    // goes, while the inner line break stays, since it separates the two numbers. Text without a
    // number reads as 0, and a number too large for int32_t stops at INT32_MAX.
    for (const Case& c : cases) {
        std::string text = c.reply;
        trimReply(text);
        EXPECT_EQ(text, c.trimmed) << c.reply;
        ReportReply r = parseReply(text);
        EXPECT_EQ(r.status, c.status) << c.reply;
        EXPECT_EQ(r.nextPage, c.page) << c.reply;
    }
}

TEST(MeasureSpeed, CountsTheReadsOfOneWholeSecondAfterAFreshOne) {
    // With 100 reads per second: the wait ends at read 200 (t0 + 2), t1 is read 201,
    // and reads 202 ... 399 show at most t1 + 1.
    SteppingCalendar clock(100);
    // Counting reads from 0, reads 202 to 399 make 399 - 202 + 1 = 198. Read 400 is the first to
    // show t1 + 2 and ends the count, so 401 reads were made.
    EXPECT_EQ(measureSpeed(clock), 198);
    EXPECT_EQ(clock.reads, 401);
}

TEST(DescribeSystem, NamesTheProcessorAndTheVersion) {
    struct Case {
        uint32_t processor;
        const char* text;
    } cases[] = {
        {386, "CPU INTEL 386 Ver 5.1 Build 2600"},     {486, "CPU INTEL 486 Ver 5.1 Build 2600"},
        {586, "CPU INTEL PENTIUM Ver 5.1 Build 2600"}, {4000, "CPU MIPS R4000 Ver 5.1 Build 2600"},
        {21064, "CPU ALPHA 21064 Ver 5.1 Build 2600"}, {8664, "CPU UNKNOWN Ver 5.1 Build 2600"},
    };
    ScriptedSystemFacts facts;
    for (const Case& c : cases) {
        facts.processor = c.processor;
        EXPECT_EQ(describeSystem(&facts), c.text);
    }
    EXPECT_EQ(describeSystem(nullptr), "CPU UNKNOWN Ver 0.0 Build 0");
}

TEST(ExecutableIntegrity, IsTheCrc32AndSizeOfTheFile) {
    const uint8_t check[] = "123456789";
    // The length 9 leaves out the array's terminating zero. 0xCBF43926 is the well-known CRC-32
    // check value for these nine digits.
    EXPECT_EQ(crc32Update(0, check, 9), 0xCBF43926u);

    std::string path = ::testing::TempDir() + "integrity.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string content(40000, 'x');  // more than one read block
    content += "123456789";
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    ExecutableIntegrity result = executableIntegrity(path);
    EXPECT_EQ(result.size, content.size());
    // The expected value comes from one call over all 40009 bytes, so it matches only if each
    // block read from the file continues from the previous block's result.
    EXPECT_EQ(result.value, crc32Update(0, reinterpret_cast<const uint8_t*>(content.data()), content.size()));
    std::remove(path.c_str());

    // The file has just been removed, so this covers a path that cannot be opened.
    ExecutableIntegrity missing = executableIntegrity(path);
    EXPECT_EQ(missing.value, 0u);
    EXPECT_EQ(missing.size, 0u);
}

using InternetBinding = OnlineFixture;

// A second attempt must fail with the same status and text as the first. sendReport gives -1 when
// it cannot connect, as opposed to -2 for a failed or refused request.
TEST_F(InternetBinding, MissingLibraryFailsEveryUseWithTheSwedishText) {
    http.libraryPresent = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ServiceAccount account;
        EXPECT_FALSE(internet.connect(account));
        EXPECT_EQ(account.status, -1);
        EXPECT_STREQ(account.message, "Kunde inte hitta WinInet.dll");
    }
    ServiceAccount account;
    EXPECT_EQ(report.sendReport(account), -1);
    EXPECT_EQ(account.status, -1);
    EXPECT_EQ(http.requests.size(), 0u);
}

// Each name gets its own client and library, so no binding carries over from the name before. The
// same library object connects once the function is available: the lookup is repeated although the
// module is loaded only once.
TEST_F(InternetBinding, EachMissingFunctionIsNamedAndRetriedLater) {
    for (const char* name : InternetLibrary::functionNames) {
        ScriptedHttpClient client;
        client.missingFunctions = {name};
        InternetLibrary library(&client, settings);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ServiceAccount account;
            EXPECT_FALSE(library.connect(account));
            EXPECT_EQ(account.status, -1);
            EXPECT_EQ(std::string(account.message),
                      std::string("Kunde inte hitta funktionen ") + name + " i WinInet.dll");
        }
        EXPECT_EQ(client.loadCalls, 1) << "the module stays loaded";
        client.missingFunctions.clear();
        ServiceAccount account;
        EXPECT_TRUE(library.connect(account)) << name;
        library.close();
    }
}

TEST_F(InternetBinding, TheFirstMissingFunctionInOrderIsReported) {
    // InternetCanonicalizeUrlA is listed first here, yet InternetReadFile is the one named, so the
    // order of this list does not matter.
    http.missingFunctions = {"InternetCanonicalizeUrlA", "InternetReadFile"};
    ServiceAccount account;
    EXPECT_FALSE(internet.connect(account));
    EXPECT_STREQ(account.message, "Kunde inte hitta funktionen InternetReadFile i WinInet.dll");
}

TEST_F(InternetBinding, TwoReportsEachOpenAndCloseTheirOwnHandles) {
    // The library already exists at this point and still uses port 8123, so the port is taken from
    // the settings when connecting.
    settings.reportPort = 8123;
    for (int i = 0; i < 2; ++i) {
        ServiceAccount account;
        EXPECT_EQ(report.sendReport(account), 0);
        EXPECT_EQ(http.openHandles(), 0);
    }
    EXPECT_EQ(http.sessionsOpened, 2);
    ASSERT_EQ(http.requests.size(), 2u);
    EXPECT_EQ(http.requests[0].host, "rapport.vorra.example");
    EXPECT_EQ(http.requests[0].port, 8123);
    EXPECT_EQ(http.requests[0].verb, "POST");
    EXPECT_EQ(http.requests[0].path, "/r0005.asp");
    EXPECT_EQ(http.requests[0].header, "Content-Type: application/x-www-form-urlencoded");
}

using Report = OnlineFixture;

// nextPage is 1 so that a test can tell a page taken from a reply, such as 3, from one left
// unchanged.
ServiceAccount sampleAccount() {
    ServiceAccount a;
    setAccountText(a.userName, "anna@example.org");
    setAccountText(a.password, "hemligt");
    a.score = 12;
    a.recordPlayTime = 4500;
    a.totalPlayTime = 987654;
    a.gameId = 31;
    a.extraNumber = 0;
    a.recordValue = 12;
    a.recordCheck = -778;
    a.nextPage = 1;
    return a;
}

TEST_F(Report, BodyCarriesEveryFieldInOrderScrambledButTheGameId) {
    platform.guids.useFixed = true;
    // The first three groups of a GUID are little-endian numbers: 4D 3C 2B 1A prints as 1A2B3C4D,
    // 6F 5E as 5E6F and 08 07 as 0708. The last eight bytes print in stored order.
    const uint8_t guid[16] = {0x4D, 0x3C, 0x2B, 0x1A, 0x6F, 0x5E, 0x08, 0x07,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::memcpy(platform.guids.fixed, guid, 16);
    std::string exe = ::testing::TempDir() + "pellvik-test.exe";
    std::FILE* f = std::fopen(exe.c_str(), "wb");
    std::fputs("MZ not really a program", f);
    std::fclose(f);
    platform.system.path = exe;
    ExecutableIntegrity integrity = executableIntegrity(exe);

    ServiceAccount account = sampleAccount();
    http.reply = "1\r\n3\r\n";
    EXPECT_EQ(report.sendReport(account), -2);  // status 1 is not 0
    EXPECT_EQ(account.status, 1);
    EXPECT_EQ(account.nextPage, 3);
    EXPECT_STREQ(account.message, "1\r\n3");

    ASSERT_EQ(http.requests.size(), 1u);
    auto fields = formFields(http.requests[0].body);
    const char* names[] = {"f1", "f2", "f3", "f4", "f5", "f5b", "f6", "f7", "f8", "f9",
                           "fa", "fb", "fc", "fd", "fe", "ff",  "fg", "fh", "fi"};
    ASSERT_EQ(fields.size(), std::size(names));
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i].first, names[i]);
    // Takes a position, not a name: f5b sits at 5, so positions 6 to 9 are f6 to f9 and 10 to 15
    // are fa to ff. f2 is not scrambled and is compared directly.
    auto value = [&](size_t i) { return unscramble(fields[i].second, TestKey); };
    EXPECT_EQ(value(0), "anna@example.org");
    EXPECT_EQ(fields[1].second, "31");
    EXPECT_EQ(value(2), "hemligt");
    EXPECT_EQ(value(3), "12");
    EXPECT_EQ(value(4), "4500");
    EXPECT_EQ(value(5), "987654");
    EXPECT_EQ(value(6), "18");  // 10 reads per second of the stepping calendar
    EXPECT_EQ(value(7), "CPU INTEL PENTIUM Ver 5.1 Build 2600");
    EXPECT_EQ(value(8), std::to_string(integrity.value));
    EXPECT_EQ(value(9), std::to_string(integrity.size));
    EXPECT_EQ(value(10), "12anna@example.org");
    // fa joins score and user name as text, but fb is a sum: 12 + 23 bytes of file = 35.
    EXPECT_EQ(value(11), std::to_string(12 + integrity.size));
    EXPECT_EQ(value(12), "1A2B3C4D-5E6F-0708-0123-456789ABCDEF");
    EXPECT_EQ(value(13), "0");
    EXPECT_EQ(value(14), "12");
    EXPECT_EQ(value(15), "-778");
    EXPECT_EQ(value(16), "");
    EXPECT_EQ(value(17), "");
    EXPECT_EQ(value(18), "");
    std::remove(exe.c_str());
}

TEST_F(Report, EmptyUserNameGivesAnEmptyFirstField) {
    ServiceAccount account;
    std::string body = report.buildBody(account);
    // rfind from position 0 tests for a prefix. An empty text scrambles to nothing, so f1 and f3
    // are still sent, just without a value.
    EXPECT_EQ(body.rfind("f1=&f2=0&f3=&f4=", 0), 0u) << body;
}

// The sign changes before the body is built, since f4, fa and fb all carry it, and the account
// keeps the negated score afterwards.
TEST_F(Report, TamperedReportNegatesTheScore) {
    platform.system.path.clear();  // size 0, so fb is the score alone
    ServiceAccount account = sampleAccount();
    account.tampered = true;
    report.sendReport(account);
    auto fields = formFields(http.requests.at(0).body);
    EXPECT_EQ(unscramble(fields[3].second, TestKey), "-12");
    EXPECT_EQ(unscramble(fields[11].second, TestKey), "-12");
    EXPECT_EQ(unscramble(fields[10].second, TestKey), "-12anna@example.org");
    EXPECT_EQ(account.score, -12);
}

// The page line is cut off by the limit and is still far too long for int32_t. The message keeps
// 255 characters and its terminating zero.
TEST_F(Report, ReplyIsReadOnlyUpToItsLimit) {
    http.reply = "0\n" + std::string(20000, '7');
    ServiceAccount account;
    EXPECT_EQ(report.sendReport(account), 0);
    EXPECT_EQ(http.lastReadCapacity, 16383u);
    EXPECT_EQ(account.nextPage, INT32_MAX);  // saturated, not wrapped
    EXPECT_EQ(std::strlen(account.message), 255u);
}

// An empty reply would parse as status 0, which counts as accepted. Running both read behaviours
// shows that the failed send decides the result, and that the handles are closed on this path too.
TEST_F(Report, FailedSendKeepsTheLibraryErrorAndThePreviousPage) {
    http.failSend = true;
    for (bool emptyRead : {false, true}) {
        http.emptyReadWhenUnsent = emptyRead;  // never an accepted answer
        ServiceAccount account = sampleAccount();
        EXPECT_EQ(report.sendReport(account), -2);
        EXPECT_EQ(account.status, 12029);
        EXPECT_STREQ(account.message, "cannot connect");
        EXPECT_EQ(account.nextPage, 1);
        EXPECT_EQ(http.openHandles(), 0);
    }
}

}  // namespace
