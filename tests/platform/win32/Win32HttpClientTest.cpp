#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include <windows.h>

#include "online/ComputerId.h"
#include "online/ExecutableIntegrity.h"
#include "online/InternetLibrary.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "platform/win32/Win32IdentityStore.h"
#include "platform/win32/Win32HttpClient.h"
#include "tests/online/OnlineStack.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/online/ServiceRecord.h"

// Real reports through WinINet to the reference server, which wine_report_test.py starts
// on loopback before it runs this program: PELLVIK_ANSWER_PORT answers "1" and page 3,
// PELLVIK_SILENT_PORT never answers, PELLVIK_CLOSED_PORT has no server,
// PELLVIK_DROPPING_PORT closes every connection without a byte, PELLVIK_TRICKLE_PORT
// sends its answer a byte at a time, PELLVIK_LOGIN_PAGE_PORT answers with an HTML page,
// PELLVIK_NOT_FOUND_PORT with "0" under HTTP 404, and PELLVIK_RECORD_FILE is the
// answering server's record file.
namespace {

int portFrom(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

class WinInet : public ::testing::Test, protected OnlineStack<Win32HttpClient> {
protected:
    WinInet() {
        settings.reportHost = "127.0.0.1";
        settings.connectTimeoutMs = 1000;
        settings.receiveTimeoutMs = 1000;
        platform.system.path = "";
    }
};

TEST_F(WinInet, ReportReachesTheServerWithEveryField) {
    int port = portFrom("PELLVIK_ANSWER_PORT");
    ASSERT_GT(port, 0) << "run through wine_report_test.py";
    settings.reportPort = uint16_t(port);
    ServiceAccount account;
    setAccountText(account.userName, "\xE5sa@example.org");
    setAccountText(account.password, "l\xF6sen");
    account.score = 12;
    account.gameId = 31;
    account.recordValue = 12;
    account.recordCheck = -778;
    account.tampered = true;
    EXPECT_EQ(report.sendReport(account), -2);
    EXPECT_EQ(account.status, 1);
    EXPECT_EQ(account.nextPage, 3);

    auto records = readServiceRecords(std::getenv("PELLVIK_RECORD_FILE"));
    ASSERT_EQ(records.size(), 1u);
    std::map<std::string, std::string> r(records[0].begin(), records[0].end());
    EXPECT_EQ(r["path"], "/r0005.asp");
    EXPECT_EQ(r["content_type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(r["user_agent"], "SpelHttp");
    EXPECT_EQ(r["order"], "f1,f2,f3,f4,f5,f5b,f6,f7,f8,f9,fa,fb,fc,fd,fe,ff,fg,fh,fi");
    EXPECT_EQ(r["f1"], "\xE5sa@example.org");
    EXPECT_EQ(r["f2"], "31");
    EXPECT_EQ(r["f3"], "l\xF6sen");
    EXPECT_EQ(r["f4"], "-12");
    EXPECT_EQ(r["f6"], "18");
    EXPECT_EQ(r["f7"], "CPU INTEL PENTIUM Ver 5.1 Build 2600");
    EXPECT_EQ(r["f8"], "0");
    EXPECT_EQ(r["fa"], "-12\xE5sa@example.org");
    EXPECT_EQ(r["fb"], "-12");
    char idText[ComputerId::TextSize];
    ComputerIdText(computerId, idText);
    EXPECT_EQ(r["fc"], idText);
    EXPECT_EQ(r["fe"], "12");
    EXPECT_EQ(r["ff"], "-778");
}

TEST_F(WinInet, SilentServerTimesOut) {
    settings.reportPort = uint16_t(portFrom("PELLVIK_SILENT_PORT"));
    ServiceAccount account;
    account.nextPage = 1;
    EXPECT_EQ(report.sendReport(account), -2);
    EXPECT_NE(account.status, 0);
    EXPECT_NE(account.status, 1);
    EXPECT_EQ(account.nextPage, 1);
}

// Servers that answer with something that is no answer of the service: a closed
// connection (which WinINet reads as an empty success), a page, an HTTP error.
TEST_F(WinInet, RepliesThatAreNoAnswerAreFailures) {
    for (const char* name : {"PELLVIK_DROPPING_PORT", "PELLVIK_LOGIN_PAGE_PORT", "PELLVIK_NOT_FOUND_PORT"}) {
        SCOPED_TRACE(name);
        const int port = portFrom(name);
        ASSERT_GT(port, 0) << "run through wine_report_test.py";
        settings.reportPort = uint16_t(port);
        ServiceAccount account;
        account.nextPage = 1;
        EXPECT_EQ(report.sendReport(account), -2);
        EXPECT_NE(account.status, 0);
        EXPECT_NE(account.status, 1);
        EXPECT_EQ(account.nextPage, 1);
    }
}

// WinINet's receive timeout is per read: a byte now and then never trips it. The whole
// request still ends at the connect plus receive total.
TEST_F(WinInet, TricklingServerMeetsTheWholeRequestDeadline) {
    settings.reportPort = uint16_t(portFrom("PELLVIK_TRICKLE_PORT"));
    ASSERT_GT(settings.reportPort, 0) << "run through wine_report_test.py";
    ServiceAccount account;
    const DWORD start = GetTickCount();
    EXPECT_EQ(report.sendReport(account), -2);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(account.status, 12002) << account.message;
    // The answer would take over 20 s; the connect plus receive total is 2 s.
    EXPECT_LT(took, 12000u);
}

// A caller that gives up at the deadline hands the request over to its thread, which is
// still in a read of the trickle. The caller closes request, connection and session at
// once, as the report does, and opens new ones: none of them may be a handle the thread
// still uses, which WinINet would hand out again had it been closed. The next report,
// sent at once, reads its own answer whole.
TEST_F(WinInet, ACallerThatGivesUpHandsTheRequestOverToItsThread) {
    const int trickle = portFrom("PELLVIK_TRICKLE_PORT");
    const int answer = portFrom("PELLVIK_ANSWER_PORT");
    ASSERT_GT(trickle, 0) << "run through wine_report_test.py";
    ASSERT_GT(answer, 0) << "run through wine_report_test.py";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        settings.reportPort = uint16_t(trickle);
        ServiceAccount account;
        ASSERT_TRUE(internet.connect(account)) << account.message;
        const HttpHandle connection = internet.connection();
        const HttpHandle request = http.openRequest(connection, "POST", "/r0005.asp");
        ASSERT_NE(request, 0u);
        EXPECT_FALSE(http.sendRequest(request, "", 0, "f1=", 3));
        uint32_t error = 0;
        char text[128];
        http.lastResponseInfo(&error, text, sizeof text);
        EXPECT_EQ(error, 12002u);
        EXPECT_TRUE(http.closeHandle(request));
        internet.close();

        ASSERT_TRUE(internet.connect(account)) << account.message;
        const HttpHandle next = http.openRequest(internet.connection(), "POST", "/r0005.asp");
        for (HttpHandle fresh : {internet.connection(), next}) {
            EXPECT_NE(fresh, request) << "the given-up request's handle was handed out again";
            EXPECT_NE(fresh, connection) << "the given-up request's connection was handed out again";
        }
        http.closeHandle(next);
        internet.close();

        settings.reportPort = uint16_t(answer);
        ServiceAccount answered;
        EXPECT_EQ(report.sendReport(answered), -2);
        EXPECT_EQ(answered.status, 1) << answered.message;
        EXPECT_EQ(answered.nextPage, 3);
    }
}

TEST_F(WinInet, NoServerIsAFailureNotAnAnswer) {
    settings.reportPort = uint16_t(portFrom("PELLVIK_CLOSED_PORT"));
    ServiceAccount account;
    EXPECT_EQ(report.sendReport(account), -2);
    EXPECT_GE(account.status, 12000) << account.message;
}

TEST_F(WinInet, MissingLibraryFailsWithTheSwedishText) {
    Win32HttpClient absent(L"pellvik-no-such-library.dll");
    InternetLibrary library(&absent, settings);
    ServiceAccount account;
    EXPECT_FALSE(library.connect(account));
    EXPECT_EQ(account.status, -1);
    EXPECT_STREQ(account.message, "Kunde inte hitta WinInet.dll");
}

TEST_F(WinInet, CanonicalisationEscapesBlanksAndKeepsSeparators) {
    char out[256];
    ASSERT_TRUE(http.loadLibrary());
    for (const char* name : InternetLibrary::functionNames) ASSERT_TRUE(http.hasFunction(name)) << name;
    ASSERT_TRUE(http.canonicalizeUrl("http://spel.vorra.example/sendgamefromgame.asp?from=a b@x.se&to=c", out,
                                     sizeof out));
    // Windows escapes the blank here; wine's WinINet leaves it. The separators stay in both.
    std::string canonical = out;
    EXPECT_TRUE(canonical == "http://spel.vorra.example/sendgamefromgame.asp?from=a%20b@x.se&to=c" ||
                canonical == "http://spel.vorra.example/sendgamefromgame.asp?from=a b@x.se&to=c")
        << canonical;
    links.sendGameLink(31, "a&to=x@y", "c d");
    ASSERT_EQ(platform.browser.urls.size(), 1u);
    EXPECT_NE(platform.browser.urls[0].find("&from=a%26to%3Dx@y&to=c%20d"), std::string::npos)
        << platform.browser.urls[0];
}

TEST(Win32Identity, RegistryKeyHoldsTheSharedIdentity) {
    Win32IdentityStore store;
    store.machineRefused = true;  // the current-user fall-back, as without administrator rights
    ASSERT_TRUE(store.open());
    const uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(store.writeId(id));
    store.close();
    Win32IdentityStore other;
    other.machineRefused = true;
    ASSERT_TRUE(other.open());
    uint8_t read[16] = {};
    ASSERT_TRUE(other.readId(read));
    EXPECT_EQ(0, std::memcmp(read, id, 16));
}

}  // namespace
