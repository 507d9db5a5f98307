/*
 * Drives the online dialogs through a scripted host, without real windows, network or browser. A
 * test queues a script with expect, runModal plays it against the dialog, and the outcome is read
 * from host.runs: texts, focus, message boxes and whether the dialog closed itself. Answers for
 * message boxes must stand in host.answers before runModal. Opened addresses land in
 * platform.browser.urls and requests in http.requests. The login tests reuse one dialog and
 * account, so their loops reset the records that one run would leave for the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DialogIds.h"
#include "online/InfoTextDialog.h"
#include "online/LoginDialog.h"
#include "online/RecordQueryDialog.h"
#include "online/SendGameDialog.h"
#include "platform/scripted/ScriptedDialogHost.h"
#include "tests/online/OnlineFixture.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

namespace {

using namespace dialogs;

// Texts show as their keys, so each test sees which key a control got.
const char* keyAsText(const char* key) { return key; }

class Dialogs : public OnlineFixture {
protected:
    ScriptedDialogHost host;
    ShellDialogState state;
    ServiceAccount account;
    int presents = 0;
    std::function<void()> present = [this] { ++presents; };
};

TEST_F(Dialogs, RecordQueryYesRequestsTheLogin) {
    state.recordPending = true;
    RecordQueryDialog dialog(state, keyAsText, present);
    host.expect([](ScriptedDialog& d) {
        EXPECT_EQ(d.caption, "[regquery_head]");
        EXPECT_EQ(d.text(RecordQueryBody), "[regquery_body]");
        EXPECT_EQ(d.text(Yes), "[yes]");
        EXPECT_EQ(d.text(No), "[no]");
        EXPECT_EQ(d.focus, Yes);
        d.paint();
        d.move();
        d.press(Yes);
    });
    host.runModal(RecordQuery, 0, dialog);
    EXPECT_TRUE(state.loginPending);
    // Set when the dialog ended through its own code; a script that runs out with the dialog still
    // open leaves it false.
    EXPECT_TRUE(host.runs.at(0).closedByLogic);
    EXPECT_EQ(presents, 2) << "paint and move present the main window";
}

TEST_F(Dialogs, RecordQueryNoOrCloseBoxLeavesTheLoginAlone) {
    state.recordPending = true;
    RecordQueryDialog dialog(state, keyAsText, present);
    for (int button : {No, Cancel}) {
        host.expect([button](ScriptedDialog& d) { d.press(button); });
        host.runModal(RecordQuery, 0, dialog);
        EXPECT_TRUE(host.runs.back().closedByLogic);
    }
    EXPECT_FALSE(state.loginPending);
}

TEST_F(Dialogs, InfoTextShowsHeadAndBodyAndOkClearsThem) {
    state.infoHead = "[translation missing]";
    state.infoBody = "a long text";
    InfoTextDialog dialog(state, keyAsText, present);
    host.expect([&](ScriptedDialog& d) {
        EXPECT_EQ(d.caption, "[translation missing]");
        EXPECT_EQ(d.text(InfoBody), "a long text");
        EXPECT_EQ(d.text(Ok), "[ok]");
        d.press(Ok);
    });
    host.runModal(InfoText, 0, dialog);
    EXPECT_FALSE(state.infoHead.has_value());
    EXPECT_FALSE(state.infoBody.has_value());
    EXPECT_TRUE(host.runs.at(0).closedByLogic);
}

TEST_F(Dialogs, SendGameInSwedishSendsAndKeepsTheSender) {
    StringTable table;
    table.load(builtInTable(LanguageSwedish));
    setAccountText(account.userName, "anna@example.org");
    SendGameDialog dialog(
        account, links, [&](const char* key) { return table.find(key); }, present);
    // Answers are used up in order, one for each message box: Yes keeps the dialog open for
    // another recipient, No closes it.
    host.answers = {MessageAnswer::Yes, MessageAnswer::No};
    host.expect([&](ScriptedDialog& d) {
        // The texts are Latin-1, one byte for each accented letter. A hex escape takes every hex
        // digit that follows it, so a text with a letter from a to f right after the escape would
        // need its literal split in two.
        EXPECT_EQ(d.caption, "Skicka Pellvik till en v\xE4n");
        EXPECT_EQ(d.text(SendSenderGroup), "Din e-postadress (avs\xE4ndare):");
        EXPECT_EQ(d.text(SendRecipientGroup), "Din v\xE4ns e-postadress (mottagare):");
        EXPECT_EQ(d.text(Ok), "Skicka");
        EXPECT_EQ(d.text(Cancel), "Avbryt");
        EXPECT_EQ(d.text(SendSender), "anna@example.org");
        d.type(SendRecipient, "bo@example.org");
        d.press(Ok);
        EXPECT_FALSE(d.closed);
        // After Yes the sender stays and only the recipient is emptied, so the next send needs one
        // field.
        EXPECT_EQ(d.text(SendSender), "anna@example.org");
        EXPECT_EQ(d.text(SendRecipient), "");
        d.type(SendRecipient, "cia@example.org");
        d.press(Ok);  // the second question is answered No
        EXPECT_TRUE(d.closed);
    });
    host.runModal(SendGame, 0, dialog);
    const auto& boxes = host.runs.at(0).boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Vill du skicka pellvik till fler v\xE4nner nu?");
    EXPECT_EQ(boxes[0].caption, "Spelet \xE4r nu skickat");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
    ASSERT_EQ(platform.browser.urls.size(), 2u);
    EXPECT_NE(platform.browser.urls[0].find("&from=anna@example.org&to=bo@example.org"), std::string::npos);
    EXPECT_NE(platform.browser.urls[1].find("&to=cia@example.org"), std::string::npos);
}

TEST_F(Dialogs, SendGameCutsAddressesAt99Characters) {
    SendGameDialog dialog(account, links, keyAsText, present);
    host.answers = {MessageAnswer::No};
    host.expect([](ScriptedDialog& d) {
        // 150 letters go in and 99 come out; &to= right after the 99th shows that nothing more
        // follows. The recipient is left empty, and the page is opened all the same.
        d.type(SendSender, std::string(150, 'a'));
        d.press(Ok);
    });
    host.runModal(SendGame, 0, dialog);
    const std::string& url = platform.browser.urls.at(0);
    EXPECT_NE(url.find("&from=" + std::string(99, 'a') + "&to="), std::string::npos);
}

// The login dialog over the scripted internet library.
class LoginFlow : public Dialogs {
protected:
    // Both start at 12, so that 0 means clearCounters has run. bestRecord is also the number in
    // the dialog's caption and in the report.
    int32_t bestRecord = 12;
    int32_t score = 12;
    std::vector<std::string> storedLogins;
    std::vector<uint32_t> pauses;

    // Stands in for the surrounding program. The callbacks read the fixture's members when they
    // are called, so a test can change bestRecord between runs without a new dialog. pause only
    // notes its length, which keeps the tests from waiting.
    LoginDialog::Shell shell() {
        LoginDialog::Shell s;
        s.bestRecord = [this] { return bestRecord; };
        s.clearCounters = [this] { bestRecord = score = 0; };
        s.totalPlayTime = [] { return 61000u; };
        s.tampered = [] { return false; };
        s.storeLastLogin = [this](const char* name) { storedLogins.emplace_back(name); };
        s.pause = [this](uint32_t ms) { pauses.push_back(ms); };
        return s;
    }
    // Built from members of the base classes and from shell(), all of which exist by the time this
    // last member is initialised. A new member that it needs has to stand above it.
    LoginDialog dialog{account, state, report, links, settings, shell(), keyAsText, present};

    // Opens the dialog, types name and password, presses OK once.
    ScriptedDialogHost::Run sendOnce(const char* name = "anna@example.org", const char* password = "pw") {
        host.expect([=](ScriptedDialog& d) {
            d.type(LoginUserName, name);
            d.type(LoginPassword, password);
            d.press(Ok);
        });
        host.runModal(dialogs::Login, 0, dialog);
        return host.runs.back();
    }
};

TEST_F(LoginFlow, OpeningFillsTheTextsAndPicksTheFocus) {
    // The focus goes to the first empty field, name before password, and to Ok when both are
    // filled.
    struct Case {
        const char* name;
        const char* password;
        int focus;
    } cases[] = {{"", "", LoginUserName}, {"anna@example.org", "", LoginPassword}, {"a", "b", Ok}};
    for (const Case& c : cases) {
        setAccountText(account.userName, c.name);
        setAccountText(account.password, c.password);
        host.runModal(dialogs::Login, 0, dialog);
        const auto& run = host.runs.back();
        EXPECT_EQ(run.focus, c.focus) << c.name << "/" << c.password;
        EXPECT_EQ(run.texts.at(LoginUserName), c.name);
    }
    const auto& run = host.runs.back();
    EXPECT_EQ(run.caption, "[reg_head_begin]12[reg_head_end]");
    EXPECT_EQ(run.texts.at(LoginBody), "[reg_body]");
    EXPECT_EQ(run.texts.at(Ok), "[ok]");
    EXPECT_EQ(run.texts.at(Cancel), "[cancel]");
    EXPECT_EQ(run.texts.at(LoginNewUser), "[reg_newuser_btn]");
    EXPECT_EQ(run.texts.at(LoginUserGroup), "[reg_user_grp]");
    EXPECT_EQ(run.texts.at(LoginPasswordGroup), "[reg_passwd_grp]");
    EXPECT_FALSE(run.closedByLogic);
}

TEST_F(LoginFlow, EmptyNameOrPasswordSendsNothing) {
    for (auto [name, password] : {std::pair{"", "pw"}, std::pair{"anna", ""}}) {
        auto run = sendOnce(name, password);
        EXPECT_FALSE(run.closedByLogic);
        EXPECT_EQ(run.texts.at(Ok), "[ok]");
    }
    EXPECT_TRUE(http.requests.empty());
    EXPECT_EQ(pauses, (std::vector<uint32_t>{10, 10}));
}

TEST_F(LoginFlow, AnswersOfTheServiceDecideWhatHappens) {
    // The first number of a reply is the status, an optional second one a page. 0 and 1 accept; 2
    // and -1 open the maker's address; 3 opens it with the encoded name appended, one address
    // written as two joined literals. 7 opens nothing and leaves the sending text on the button.
    // With status 2 and page 4 the page opens before the refusal's address, and the dialog closes
    // although nothing was accepted.
    struct Case {
        const char* reply;
        bool closed;
        const char* button;
        std::vector<std::string> urls;
        bool accepted;
    } cases[] = {
        {"0", true, "[reg_sending_btn]", {}, true},
        {"1\n1", true, "[reg_sending_btn]", {}, true},
        {"2", false, "[reg_again_btn]", {"http://www.kelvaros.example"}, false},
        {"3",
         false,
         "[reg_again_btn]",
         {"http://www.kelvaros.example"
          "anna%40example.org"},
         false},
        {"-1", false, "[reg_again_btn]", {"http://www.kelvaros.example"}, false},
        {"7", false, "[reg_sending_btn]", {}, false},
        {"2\n4",
         true,
         "[reg_again_btn]",
         {"http://www.kelvaros.example4", "http://www.kelvaros.example"},
         false},
    };
    for (const Case& c : cases) {
        // An accepted case before this one has zeroed both and stored a login; without the reset a
        // refusal would look accepted.
        bestRecord = score = 12;
        storedLogins.clear();
        platform.browser.urls.clear();
        http.reply = c.reply;
        // Only an acceptance asks a question. Cancel declines the user page, so urls holds just
        // what the reply itself opened.
        host.answers = {MessageAnswer::Cancel};
        auto run = sendOnce();
        EXPECT_EQ(run.closedByLogic, c.closed) << c.reply;
        EXPECT_EQ(run.texts.at(Ok), c.button) << c.reply;
        EXPECT_EQ(platform.browser.urls, c.urls) << c.reply;
        EXPECT_EQ(account.score, 0) << c.reply;
        EXPECT_EQ(bestRecord == 0 && score == 0, c.accepted) << c.reply;
        EXPECT_EQ(storedLogins.size(), c.accepted ? 1u : 0u) << c.reply;
        EXPECT_EQ(run.boxes.size(), c.accepted ? 1u : 0u) << c.reply;
    }
}

// Only an HTTP success whose body begins with a number is the service's answer; an
// error page, an empty body or a network's login page is a failure, never "accepted".
TEST_F(LoginFlow, RepliesThatAreNoAnswerAreFailures) {
    struct Case {
        const char* reply;
        uint32_t httpStatus;
    } cases[] = {
        {"<html><body>Log in to the hotel network</body></html>", 200},
        {"", 200},
        {" \r\n\t", 200},
        {"0", 404},
        {"0\n5", 302},
        {"1", 500},
        {"OK 0", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " / HTTP " + std::to_string(c.httpStatus));
        bestRecord = score = 12;
        storedLogins.clear();
        platform.browser.urls.clear();
        // A value that a failed run must leave alone. The 5 in the body of the 302 case would
        // overwrite it if that body were taken as an answer.
        account.nextPage = 1;
        http.reply = c.reply;
        http.replyStatus = c.httpStatus;
        auto run = sendOnce();
        EXPECT_EQ(account.status, StatisticsReport::NotAnAnswer);
        EXPECT_EQ(account.nextPage, 1);
        EXPECT_FALSE(run.closedByLogic);
        EXPECT_EQ(run.texts.at(Ok), "[reg_again_btn]");
        // Unlike a refusal, which opens the maker's address, a failure opens nothing.
        EXPECT_TRUE(platform.browser.urls.empty());
        EXPECT_EQ(bestRecord, 12);
        EXPECT_TRUE(storedLogins.empty());
        EXPECT_TRUE(run.boxes.empty());
    }
    // Blanks before the number and any 2xx status are still answers.
    http.reply = "\r\n  0";
    http.replyStatus = 203;
    sendOnce();
    EXPECT_EQ(account.status, 0);
}

TEST_F(LoginFlow, AcceptedWithAPageOpensThePageAndOffersTheUserPage) {
    http.reply = "0\n5";
    // Ok on the message box opens the user page. Page 5, named by the reply, has been opened
    // before that, so the order in urls is fixed.
    host.answers = {MessageAnswer::Ok};
    auto run = sendOnce("anna@example.org", "pw");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].text, "[regok_body]");
    EXPECT_EQ(run.boxes[0].caption, "[regok_head]");
    EXPECT_EQ(run.boxes[0].buttons, MessageButtons::OkCancel);
    ASSERT_EQ(platform.browser.urls.size(), 2u);
    EXPECT_EQ(platform.browser.urls[0], "http://www.kelvaros.example5");
    EXPECT_NE(platform.browser.urls[1].find("/user/default.asp?"), std::string::npos);
    EXPECT_NE(platform.browser.urls[1].find("&loginname=anna@example.org&loginpassword=pw&showable=1"),
              std::string::npos);
    EXPECT_EQ(storedLogins, (std::vector<std::string>{"anna@example.org"}));
}

TEST_F(LoginFlow, ReportCarriesTheRecordAndPlayTimes) {
    state.recordPlayTime = 4321;
    sendOnce("anna@example.org", "pw");
    // Fields are taken by position: 3, 4 and 5 are the record, its play time and the total play
    // time, which come from bestRecord, state and totalPlayTime. The values travel scrambled and
    // are compared after unscrambling.
    auto fields = formFields(http.requests.at(0).body);
    EXPECT_EQ(unscramble(fields[3].second, TestKey), "12");
    EXPECT_EQ(unscramble(fields[4].second, TestKey), "4321");
    EXPECT_EQ(unscramble(fields[5].second, TestKey), "61000");
}

// The refused name follows the maker's host directly; whatever it holds, the address
// gets no user part, port or path of its own, so its host stays the maker's.
TEST_F(LoginFlow, RefusedNameGoesIntoTheAddressEncoded) {
    // Letters, digits and - . _ ~ pass through; the other bytes tried here become a percent sign
    // and two hex digits, so a space is %20 and the Latin-1 byte E5 is %E5. A typed percent sign
    // becomes %25, so it cannot pass for the start of an escape.
    struct Case {
        const char* typed;
        const char* encoded;
    } cases[] = {
        {"a b&c@example.org", "a%20b%26c%40example.org"},
        {"\xE5sa+1@x.se", "%E5sa%2B1%40x.se"},
        {"u:p@evil.example/x?y#z", "u%3Ap%40evil.example%2Fx%3Fy%23z"},
        {"100%.-_~", "100%25.-_~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        platform.browser.urls.clear();
        http.reply = "3";
        sendOnce(c.typed, "pw");
        const std::string maker = "http://www.kelvaros.example";
        ASSERT_EQ(platform.browser.urls.size(), 1u);
        const std::string& url = platform.browser.urls[0];
        EXPECT_EQ(url, maker + c.encoded);
        // The search starts behind the maker's part, whose own colon and slashes would match.
        EXPECT_EQ(url.find_first_of("@:/?#", maker.size()), std::string::npos) << url;
    }
}

TEST_F(LoginFlow, NewUserAndCancel) {
    host.expect([](ScriptedDialog& d) {
        // The new user button opens an address and leaves the dialog open; Cancel closes it, and
        // neither sends a request.
        d.press(LoginNewUser);
        EXPECT_FALSE(d.closed);
        d.press(Cancel);
    });
    host.runModal(dialogs::Login, 0, dialog);
    EXPECT_EQ(platform.browser.urls, (std::vector<std::string>{"http://www.kelvaros.example"}));
    EXPECT_TRUE(host.runs.at(0).closedByLogic);
    EXPECT_TRUE(http.requests.empty());
}

TEST_F(LoginFlow, MissingLibraryIsARefusal) {
    http.libraryPresent = false;
    auto run = sendOnce();
    // The same status, button and address as for a reply of -1, though no request could be sent.
    EXPECT_EQ(account.status, -1);
    EXPECT_EQ(run.texts.at(Ok), "[reg_again_btn]");
    EXPECT_EQ(platform.browser.urls, (std::vector<std::string>{"http://www.kelvaros.example"}));
    EXPECT_FALSE(run.closedByLogic);
}

}  // namespace
