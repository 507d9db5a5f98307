/*
 * Runs the online dialogs modally on real GTK widgets and checks their texts, focus and effects.
 * Since runModal returns only when the dialog has closed, each test puts its typing and button
 * presses in host.afterShow, which runs while the dialog is open. Server replies and message box
 * answers are prepared before that, and what the dialog left in the account, the shell state and
 * the scripted browser is checked once runModal is back.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "platform/DialogIds.h"
#include "online/InfoTextDialog.h"
#include "online/LoginDialog.h"
#include "online/RecordQueryDialog.h"
#include "online/SendGameDialog.h"
#include "platform/linux/GtkDialogHost.h"
#include "tests/online/OnlineFixture.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

// The dialogs on GTK under a virtual X server, driven through their real widgets.
namespace {

using namespace dialogs;

class GtkDialogs : public OnlineFixture {
protected:
    // GTK must be initialised before the first widget is made; doing it per suite runs it once for
    // all these tests.
    static void SetUpTestSuite() { gtk_init(nullptr, nullptr); }
    GtkDialogs() { table.load(builtInTable(LanguageSwedish)); }

    // A picture of the screen while the dialog is open, for a person to look at.
    static void snapshot(const char* name) {
        // Pictures are taken only when this variable names a directory; otherwise the call does
        // nothing. Pending events are handled first so that the dialog is drawn before the whole
        // root window is captured.
        if (const char* dir = std::getenv("PELLVIK_DIALOG_SHOTS")) {
            while (gtk_events_pending()) gtk_main_iteration();
            std::string command = std::string("import -window root ") + dir + "/" + name + ".png";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }

    StringTable table;
    // Looks the key up in the table at the time of the call. It captures the fixture, so no dialog
    // may use it after the test has ended.
    TextLookup lookup = [this](const char* key) { return table.find(key); };
    GtkDialogHost host;
    ShellDialogState state;
    ServiceAccount account;
    int presents = 0;
    std::function<void()> present = [this] { ++presents; };
};

TEST_F(GtkDialogs, SendGameKeepsTheSenderAndEmptiesTheRecipient) {
    setAccountText(account.userName, "\xE5sa@example.org");
    SendGameDialog dialog(account, links, lookup, present);
    // The answers are used in the order they are queued: Yes after the first sending keeps the
    // dialog open with an empty recipient, No after the second closes it. A script with no final
    // No would leave the dialog waiting.
    platform.messageBoxes.queueAnswer(MessageAnswer::Yes);
    platform.messageBoxes.queueAnswer(MessageAnswer::No);
    bool ran = false;
    host.afterShow = [&](WindowId d) {
        // Without this flag the test could pass with none of the checks in the callback ever run.
        ran = true;
        EXPECT_EQ(GtkDialogHost::textOf(d, SendSender), "\xE5sa@example.org");
        EXPECT_EQ(GtkDialogHost::textOf(d, SendSenderGroup), "Din e-postadress (avs\xE4ndare):");
        EXPECT_EQ(GtkDialogHost::textOf(d, Ok), "Skicka");
        EXPECT_EQ(GtkDialogHost::textOf(d, SendBody), table.find("[sendgame_body]"));
        // GTK's own title is UTF-8, with ä as C3 A4, while textOf gives the program's single-byte
        // text, with å as E5.
        EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(reinterpret_cast<GtkWidget*>(d))),
                  std::string("Skicka Pellvik till en v\xC3\xA4n"));
        GtkDialogHost::typeText(d, SendRecipient, "bo@example.org");
        snapshot("sendgame");
        GtkDialogHost::pressButton(d, Ok);
        EXPECT_EQ(GtkDialogHost::textOf(d, SendRecipient), "");
        EXPECT_EQ(GtkDialogHost::textOf(d, SendSender), "\xE5sa@example.org");
        GtkDialogHost::typeText(d, SendRecipient, "cia@example.org");
        GtkDialogHost::pressButton(d, Ok);  // answered No: the dialog closes
    };
    host.runModal(SendGame, 0, dialog);
    EXPECT_TRUE(ran);
    ASSERT_EQ(platform.browser.urls.size(), 2u);
    // The å is escaped as its single byte, %E5, not as the two bytes of UTF-8, and the @ is left
    // as it is.
    EXPECT_NE(platform.browser.urls[0].find("&from=%E5sa@example.org&to=bo@example.org"), std::string::npos)
        << platform.browser.urls[0];
    EXPECT_EQ(platform.messageBoxes.shown.size(), 2u);
    EXPECT_NE(platform.messageBoxes.shown[0].owner, 0u) << "owned by the dialog";
    EXPECT_GT(presents, 0) << "showing the dialog presents the game picture again";
}

TEST_F(GtkDialogs, LoginFocusesThePasswordForAStoredName) {
    setAccountText(account.userName, "anna@example.org");
    int32_t best = 12;
    LoginDialog::Shell shell;
    // The shell's callbacks are small local replacements; best is captured by reference, so
    // clearCounters changes what bestRecord returns next.
    shell.bestRecord = [&] { return best; };
    shell.clearCounters = [&] { best = 0; };
    shell.totalPlayTime = [] { return 0u; };
    shell.tampered = [] { return false; };
    shell.storeLastLogin = [](const char*) {};
    shell.pause = [](uint32_t) {};
    LoginDialog dialog(account, state, report, links, settings, shell, lookup, present);
    // Must be set before runModal, because the Ok press inside the callback uses it. The 2 comes
    // back as account.status, and the dialog stays open with a new caption on Ok until Cancel
    // closes it.
    http.reply = "2";
    host.afterShow = [&](WindowId d) {
        EXPECT_TRUE(GtkDialogHost::hasFocus(d, LoginPassword));
        // The text the table gives for a key it does not hold, so this caption has no Swedish
        // entry.
        EXPECT_EQ(GtkDialogHost::textOf(d, LoginUserGroup), "[translation missing]");
        snapshot("login");
        GtkDialogHost::typeText(d, LoginPassword, "pw");
        GtkDialogHost::pressButton(d, Ok);
        EXPECT_EQ(GtkDialogHost::textOf(d, Ok), "[translation missing]");  // "[reg_again_btn]"
        GtkDialogHost::pressButton(d, Cancel);
    };
    host.runModal(dialogs::Login, 0, dialog);
    EXPECT_EQ(account.status, 2);
    EXPECT_EQ(platform.browser.urls, (std::vector<std::string>{"http://www.kelvaros.example"}));
}

TEST_F(GtkDialogs, InfoTextAndRecordQuery) {
    state.infoHead = "Rubrik";
    state.infoBody = "Rad ett\nrad tv\xE5";
    InfoTextDialog info(state, lookup, present);
    host.afterShow = [&](WindowId d) {
        EXPECT_EQ(GtkDialogHost::textOf(d, InfoBody), "Rad ett\nrad tv\xE5");
        snapshot("info");
        GtkDialogHost::pressButton(d, Ok);
    };
    host.runModal(InfoText, 0, info);
    // Showing the text uses it up: the optional head is empty again once the dialog has closed.
    EXPECT_FALSE(state.infoHead.has_value());

    state.recordPending = true;
    RecordQueryDialog query(state, lookup, present);
    // The host is shared by both dialogs, so the callback has to be replaced; the old one would
    // look for the info text's controls in the record query.
    host.afterShow = [&](WindowId d) {
        EXPECT_TRUE(GtkDialogHost::hasFocus(d, Yes));
        EXPECT_EQ(GtkDialogHost::textOf(d, No), "Nej");
        snapshot("recordquery");
        GtkDialogHost::pressButton(d, Yes);
    };
    host.runModal(RecordQuery, 0, query);
    // Yes does not open the login dialog itself; it leaves a request for it in the shared state.
    EXPECT_TRUE(state.loginPending);
}

}  // namespace
