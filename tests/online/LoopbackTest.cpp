/*
 * Sends real HTTP requests through libcurl to a reference server on loopback and checks what
 * arrives there and what the account holds afterwards. A Loopback test starts a ServiceServer,
 * points the settings at its port with useServer and sends a report, directly or through the login
 * dialog. sendReport returns -2 once the request has been tried, whether it worked or not, so the
 * outcome is read from account.status. Further tests cover loading the library, escaping addresses
 * and the identity file. The last one needs silent name servers and runs in a child process with
 * its own network namespace.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include "online/ComputerId.h"
#include "platform/DialogIds.h"
#include "online/ExecutableIntegrity.h"
#include "online/InternetLibrary.h"
#include "online/LoginDialog.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"
#include "platform/Services.h"
#include "platform/linux/LinuxHttpClient.h"
#include "platform/linux/LinuxIdentityStore.h"
#include "platform/scripted/ScriptedDialogHost.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "tests/online/OnlineStack.h"
#include "tests/online/OnlineTestSupport.h"
#include "tests/online/ServiceServer.h"
#include "tests/posix/ChildProcess.h"

namespace {

using namespace dialogs;

// The order of the fields is lost here, and repeated names collapse into one. Indexing the map
// with an absent name yields an empty string, so an expected empty value does not prove that the
// field came.
std::map<std::string, std::string> asMap(const ServiceRecord& fields) {
    return {fields.begin(), fields.end()};
}

// Real reports over HTTP on loopback to the reference server, through libcurl.
class Loopback : public ::testing::Test, protected OnlineStack<LinuxHttpClient> {
protected:
    Loopback() {
        services().http = &http;
        settings.reportHost = "127.0.0.1";
        settings.connectTimeoutMs = 1000;
        settings.receiveTimeoutMs = 1000;
        // The integrity fields are worked out from the file at this path, here the running test
        // program, so the test can compute the same values.
        platform.system.path = "/proc/self/exe";
    }

    void useServer(const ServiceServer& server) { settings.reportPort = uint16_t(server.port()); }
};

TEST_F(Loopback, ServerReceivesEveryFieldAsSent) {
    ServiceServer server({"--status", "1", "--page", "3"});
    ASSERT_GT(server.port(), 0);
    useServer(server);
    platform.guids.useFixed = true;
    // The first three groups are stored low byte first: 4D 3C 2B 1A reads 1A2B3C4D, 6F 5E reads
    // 5E6F and 08 07 reads 0708. The last eight bytes keep their order.
    const uint8_t guid[16] = {0x4D, 0x3C, 0x2B, 0x1A, 0x6F, 0x5E, 0x08, 0x07,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    std::memcpy(platform.guids.fixed, guid, 16);

    ServiceAccount account;
    setAccountText(account.userName, "\xE5sa@example.org");  // å: a Latin-1 byte
    setAccountText(account.password, "l\xF6sen");
    account.score = 12;
    account.recordPlayTime = 4500;
    account.totalPlayTime = 987654;
    account.gameId = 31;
    account.recordValue = 12;
    account.recordCheck = -778;
    setAccountText(account.extraText2, "x&y=z");
    EXPECT_EQ(report.sendReport(account), -2);
    EXPECT_EQ(account.status, 1);
    EXPECT_EQ(account.nextPage, 3);

    auto reports = server.reports();
    ASSERT_EQ(reports.size(), 1u);
    auto r = asMap(reports[0]);
    ExecutableIntegrity integrity = executableIntegrity("/proc/self/exe");
    EXPECT_EQ(r["path"], "/r0005.asp");
    EXPECT_EQ(r["content_type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(r["user_agent"], "SpelHttp");
    // This entry proves that the empty fields fg and fi were sent, which the map lookups below
    // cannot.
    EXPECT_EQ(r["order"], "f1,f2,f3,f4,f5,f5b,f6,f7,f8,f9,fa,fb,fc,fd,fe,ff,fg,fh,fi");
    EXPECT_EQ(r["f1"], "\xE5sa@example.org");
    EXPECT_EQ(r["f2"], "31");
    EXPECT_EQ(r["f3"], "l\xF6sen");
    EXPECT_EQ(r["f4"], "12");
    EXPECT_EQ(r["f5"], "4500");
    EXPECT_EQ(r["f5b"], "987654");
    EXPECT_EQ(r["f6"], "18");
    EXPECT_EQ(r["f7"], "CPU INTEL PENTIUM Ver 5.1 Build 2600");
    EXPECT_EQ(r["f8"], std::to_string(integrity.value));
    EXPECT_EQ(r["f9"], std::to_string(integrity.size));
    EXPECT_GT(integrity.size, 0u);
    // The number and the user name are joined without a separator; fb is a sum instead, 12 plus
    // the file size, as a signed 32-bit value.
    EXPECT_EQ(r["fa"], "12\xE5sa@example.org");
    EXPECT_EQ(r["fb"], std::to_string(int32_t(12 + integrity.size)));
    EXPECT_EQ(r["fc"], "1A2B3C4D-5E6F-0708-0123-456789ABCDEF");
    EXPECT_EQ(r["fd"], "0");
    EXPECT_EQ(r["fe"], "12");
    EXPECT_EQ(r["ff"], "-778");
    EXPECT_EQ(r["fg"], "");
    EXPECT_EQ(r["fh"], "x&y=z");
    EXPECT_EQ(r["fi"], "");
}

TEST_F(Loopback, RepliesReachTheLoginDialog) {
    // Statuses 0 and 1 close the dialog; 2, 3 and -1 leave it open and open an address. The last
    // reply has blanks and line ends around both numbers: status 2 and page 4 are still found, and
    // with a page to show the dialog closes even on a refusal.
    struct Case {
        std::vector<std::string> server;
        int32_t status;
        int32_t page;
        bool closed;
        std::vector<std::string> urls;
    } cases[] = {
        {{"--status", "0"}, 0, 0, true, {}},
        {{"--status", "1"}, 1, 0, true, {}},
        {{"--status", "2"}, 2, 0, false, {"http://www.kelvaros.example"}},
        {{"--status", "3"}, 3, 0, false, {"http://www.kelvaros.exampleanna%40example.org"}},
        {{"--status", "-1"}, -1, 0, false, {"http://www.kelvaros.example"}},
        {{"--status", "0", "--page", "5"}, 0, 5, true, {"http://www.kelvaros.example5"}},
        {{"--mode", "raw", "--reply", "\\r\\n\\n 2 \\n 4\\t"},
         2,
         4,
         true,
         {"http://www.kelvaros.example4", "http://www.kelvaros.example"}},
    };
    for (const Case& c : cases) {
        // A new server for every case, so exactly one report is expected at the end, and a new
        // account, so no status or page carries over.
        ServiceServer server(c.server);
        ASSERT_GT(server.port(), 0);
        useServer(server);
        platform.browser.urls.clear();
        ServiceAccount account;
        ShellDialogState state;
        int32_t best = 12;
        LoginDialog::Shell shell;
        shell.bestRecord = [&] { return best; };
        shell.clearCounters = [&] { best = 0; };
        shell.totalPlayTime = [] { return 0u; };
        shell.tampered = [] { return false; };
        shell.storeLastLogin = [](const char*) {};
        shell.pause = [](uint32_t) {};
        LoginDialog dialog(account, state, report, links, settings, shell, [](const char* k) { return k; },
                           {});
        ScriptedDialogHost host;
        host.answers = {MessageAnswer::Cancel};
        host.expect([](ScriptedDialog& d) {
            d.type(LoginUserName, "anna@example.org");
            d.type(LoginPassword, "pw");
            d.press(Ok);
        });
        host.runModal(dialogs::Login, 0, dialog);
        EXPECT_EQ(account.status, c.status) << c.server.back();
        EXPECT_EQ(account.nextPage, c.page) << c.server.back();
        EXPECT_EQ(host.runs.at(0).closedByLogic, c.closed) << c.server.back();
        EXPECT_EQ(platform.browser.urls, c.urls) << c.server.back();
        EXPECT_EQ(server.reports().size(), 1u);
    }
}

TEST_F(Loopback, SilentServerTimesOut) {
    ServiceServer server({"--mode", "silent"});
    useServer(server);
    // Connect and receive times add up to 0.6 s; the limit of 5 s only has to tell a timeout from
    // a hang.
    settings.connectTimeoutMs = 300;
    settings.receiveTimeoutMs = 300;
    ServiceAccount account;
    account.nextPage = 1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(report.sendReport(account), -2);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(account.status, 12002);
    EXPECT_NE(account.message[0], '\0');
    EXPECT_EQ(account.nextPage, 1);
}

// Replies that are no answer of the service, over real HTTP: failures, never status 0.
TEST_F(Loopback, RepliesThatAreNoAnswerAreFailures) {
    const std::vector<std::vector<std::string>> servers = {
        {"--mode", "garbage"},
        {"--mode", "raw", "--reply", ""},
        {"--mode", "raw", "--reply", "<html>Welcome to the guest network</html>"},
        {"--mode", "raw", "--reply", "0", "--http-status", "404"},
        {"--mode", "close"},
    };
    for (const auto& arguments : servers) {
        SCOPED_TRACE(arguments.back());
        ServiceServer server(arguments);
        useServer(server);
        ServiceAccount account;
        account.nextPage = 1;
        EXPECT_EQ(report.sendReport(account), -2);
        // 0 and 1 are the statuses the login dialog takes as accepted, so a failure may end with
        // neither.
        EXPECT_NE(account.status, 0);
        EXPECT_NE(account.status, 1);
        EXPECT_EQ(account.nextPage, 1);
    }
}

// A server that sends its reply a byte at a time never trips a per-read timeout; the
// whole request still ends at the connect plus receive total.
TEST_F(Loopback, TricklingServerMeetsTheWholeRequestDeadline) {
    // One byte every 0.3 s stays well inside the 1 s receive time, so only a limit on the whole
    // request can end this one.
    ServiceServer server({"--mode", "trickle", "--trickle-seconds", "0.3"});
    useServer(server);
    ServiceAccount account;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(report.sendReport(account), -2);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(account.status, 12002);
    // The reply would take over 20 s; the connect plus receive total is 2 s.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(Loopback, NoServerListeningIsAConnectFailure) {
    int port = 0;
    {
        // The server lives for this block only. Its port was free for it to take and has no
        // listener once it is gone.
        ServiceServer gone({});
        port = gone.port();
    }
    settings.reportPort = uint16_t(port);
    ServiceAccount account;
    EXPECT_EQ(report.sendReport(account), -2);
    EXPECT_EQ(account.status, 12029);
}

TEST_F(Loopback, MissingLibraryIsReportedWithoutNetwork) {
    // Runs only to show that nothing reaches it.
    ServiceServer server({});
    useServer(server);
    // A system without libcurl: no library of the names tried loads.
    LinuxHttpClient absent({"libpellvik-no-such-curl.so.4"});
    InternetLibrary absentInternet(&absent, settings);
    StatisticsReport absentReport(absentInternet, computerId, settings, calendar, &platform.system);
    ServiceAccount account;
    // Here the return value is -1, not -2, because the request was never tried; the status matches
    // it.
    EXPECT_EQ(absentReport.sendReport(account), -1);
    EXPECT_EQ(account.status, -1);
    EXPECT_STREQ(account.message, "Kunde inte hitta WinInet.dll");
    EXPECT_TRUE(server.reports().empty());
}

// The program starts without libcurl and its dependencies; the first use of the service
// loads it.
TEST(LinuxHttpClientLibrary, LibcurlIsLoadedOnlyWhenTheServiceIsFirstUsed) {
    // The kernel lists the files mapped into the process here, so a line naming libcurl means that
    // it is loaded.
    auto curlMapped = [] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("/libcurl") != std::string::npos) return true;
        return false;
    };
    if (curlMapped()) GTEST_SKIP() << "an earlier test in this process has loaded libcurl";
    LinuxHttpClient http;
    EXPECT_FALSE(curlMapped());
    ASSERT_TRUE(http.loadLibrary());
    EXPECT_TRUE(curlMapped());
    EXPECT_NE(http.openSession("test"), 0u);
}

TEST(LinuxCanonicalize, EscapesUnsafeCharactersAndKeepsSeparators) {
    // An escape already present, %26, is kept and not encoded twice, and separators such as & = @
    // : / stay. Blanks and line ends at the end are dropped, while the control byte 01 before them
    // becomes %01.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://h.example/p.asp?a=b c&d=e@f:g/h", "http://h.example/p.asp?a=b%20c&d=e@f:g/h"},
        {"http://h/x?a=%26\"<>{}|\\^`", "http://h/x?a=%26%22%3C%3E%7B%7D%7C%5C%5E%60"},
        {"http://h/\xE5\x01  \t\r\n", "http://h/%E5%01"},
    };
    for (const Case& c : cases) EXPECT_EQ(LinuxHttpClient::canonicalize(c.in), c.out);
    char small[8];
    LinuxHttpClient http;
    // The address has 19 characters and the buffer 8: the call fails instead of cutting it.
    EXPECT_FALSE(http.canonicalizeUrl("http://long.example", small, sizeof small));
}

TEST(LinuxIdentity, SharedFileSurvivesAndIsReplacedWhenDamaged) {
    std::string home = ::testing::TempDir() + "identity-" + std::to_string(::getpid());
    LinuxIdentityStore store(home);
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.filePath(), home + "/vorra/ComputerID");
    uint8_t id[16];
    EXPECT_FALSE(store.readId(id));
    const uint8_t written[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(store.writeId(written));
    store.close();

    LinuxIdentityStore other(home);  // another game of the service
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.readId(id));
    EXPECT_EQ(0, std::memcmp(id, written, 16));
    std::FILE* f = std::fopen(other.filePath().c_str(), "ab");
    // Only 16 bytes are an identity. One more makes the file unreadable as one, although the first
    // 16 are still right.
    std::fputc(0, f);  // 17 bytes: not an identity
    std::fclose(f);
    EXPECT_FALSE(other.readId(id));
    other.close();

    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    LinuxIdentityStore fromEnvironment;
    ASSERT_TRUE(fromEnvironment.open());
    EXPECT_EQ(fromEnvironment.filePath(), home + "/vorra/ComputerID");
    // The file goes first, then the inner folder and the outer one, since rmdir removes only empty
    // folders.
    std::remove((home + "/vorra/ComputerID").c_str());
    ::rmdir((home + "/vorra").c_str());
    ::rmdir(home.c_str());
}

}  // namespace

namespace {

constexpr int SkipExit = 77;

// In a network namespace of the child's own: loopback only, and name servers on it that
// take every query and never answer. Returns false when the namespace cannot be made.
bool enterSilentNameServers(std::vector<int>* sockets) {
    // Moves the calling process itself into new namespaces, which no later step undoes, so it
    // belongs in a child. Without the needed privileges it fails and the test is skipped.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) return false;
    // Mounts are made private before the bind below; otherwise it could spread to the namespace
    // this one was copied from and replace the machine's resolv.conf.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (std::system("ip link set lo up 2>/dev/null") != 0) return false;
    char resolv[] = "/tmp/pellvik-resolv-XXXXXX";
    const int fd = ::mkstemp(resolv);
    if (fd < 0) return false;
    const std::string text = "nameserver 127.0.0.1\nnameserver 127.0.0.2\noptions timeout:30 attempts:3\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    // The bind shows the temporary file as resolv.conf in this namespace only. The mount keeps the
    // file alive after its name in /tmp is removed.
    const bool mounted = written && ::mount(resolv, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    ::unlink(resolv);
    if (!mounted) return false;
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        // Port 53 is taken for both UDP and TCP. A closed port would be refused at once; a socket
        // that is bound but never read leaves the resolver waiting.
        for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
            const int s = ::socket(AF_INET, type, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(53);
            ::inet_pton(AF_INET, address, &at.sin_addr);
            if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return false;
            if (type == SOCK_STREAM) ::listen(s, 8);
            // The descriptors stay open after the return, until the child ends.
            sockets->push_back(s);
        }
    }
    return true;
}

// A host whose name servers never answer: libcurl's resolver ignores its timeouts, but
// the caller is given back its thread when the connect plus receive total has passed.
TEST(LinuxHttpDeadline, NameServersThatNeverAnswerDoNotHoldTheCaller) {
    // The child's return value tells which step went wrong: 2 no library, 3 an unexpected success,
    // 4 another error code, 5 too late.
    const int result = runInChild(
        [] {
            std::vector<int> nameServers;
            if (!enterSilentNameServers(&nameServers)) return SkipExit;
            LinuxHttpClient http;
            if (!http.loadLibrary()) return 2;
            HttpHandle session = http.openSession("SpelHttp");
            http.setTimeouts(session, 1000, 1000);
            HttpHandle connection = http.connect(session, "report.never-answers.example", 80);
            HttpHandle request = http.openRequest(connection, "POST", "/r0005.asp");
            const auto start = std::chrono::steady_clock::now();
            const bool sent = http.sendRequest(request, "", 0, "f1=", 3);
            const auto took = std::chrono::steady_clock::now() - start;
            uint32_t error = 0;
            char text[128];
            http.lastResponseInfo(&error, text, sizeof text);
            if (sent) return 3;
            if (error != 12002 && error != 12007) return 4;
            // 2 s stated; the system resolver would keep trying for 90 s.
            return took < std::chrono::seconds(4) ? 0 : 5;
        },
        20);
    if (result == SkipExit) GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_EQ(0, result);
}

}  // namespace
