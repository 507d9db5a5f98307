/*
 * Drives ServiceShell through its commands and its periodic runChecks, with scripted dialogs,
 * settings and HTTP in place of the real ones. Commands for info texts and login only set a
 * pending flag, and the next runChecks acts on it and clears it, while the commands for the
 * maker's site and for sending the game act at once. A test puts stored settings into the hive
 * first, then calls start(), then changes the fixture's members to stand for the state of the
 * game.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ServiceShell.h"
#include "game/GuardedInt.h"
#include "game/TamperFlag.h"
#include "platform/DialogIds.h"
#include "platform/Services.h"
#include "platform/scripted/ScriptedDialogHost.h"
#include "platform/scripted/ScriptedHttpClient.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "platform/scripted/ScriptedSettingsHive.h"
#include "settings/SettingsStore.h"
#include "tests/online/OnlineTestSupport.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

namespace {

using namespace dialogs;
// \xE5 is one CP1252 letter. The escape ends there because g is not a hex digit; a following a to
// f would be taken into it.
constexpr const char* KeyPath = "SOFTWARE\\vorra\\Fr\xE5ga_Pellvik";

class ServiceShellTest : public ::testing::Test {
protected:
    ServiceShellTest() {
        services().identity = &identity;
        services().newSettingsBackend = hive.factory();
        table.load(builtInTable(LanguageSwedish));
        shell.useCalendar(calendar);
        clearTamperFlag();
    }

    // The store is opened before startUp, which reads the last login from it. The callbacks look
    // at idle, held and score when they are called, so a test can change these after start().
    void start() {
        store.open(KeyPath);
        shell.startUp();
        ServiceShell::Game game;
        game.idle = [this] { return idle; };
        game.currentSceneHeld = [this] { return held; };
        game.score = [this] { return &score; };
        game.resyncClock = [this] { ++resyncs; };
        game.swallowKeys = [this] { ++swallows; };
        game.questionPlayTime = [] { return 4321u; };
        // This and the stored play time add up to the total that a report carries: 1000 + 60000 =
        // 61000.
        game.accumulatedPlayTime = [] { return 1000u; };
        game.storedPlayTime = [] { return 60000u; };
        shell.attach(nullptr, game);
    }

    std::vector<int> dialogsShown() const {
        std::vector<int> ids;
        for (const auto& run : host.runs) ids.push_back(run.resourceId);
        return ids;
    }

    ScriptedPlatform platform;
    ScriptedSettingsHive hive;
    MemoryIdentityStore identity;
    ScriptedHttpClient http;
    ScriptedDialogHost host;
    SettingsStore store;
    GuardedInt bestRecord;
    GuardedInt score;
    StringTable table;
    // Declared after the objects it is built from, so they are constructed before it and destroyed
    // after it.
    ServiceShell shell{store, bestRecord, table, &host, &http};
    SteppingCalendar calendar{10};
    bool idle = true;
    bool held = false;
    int resyncs = 0;
    int swallows = 0;
};

TEST_F(ServiceShellTest, StartUpBindsTheBestRecordIntoTheAccount) {
    hive.put(KeyPath, "lastLogin", SettingsBackend::Type::String,
             std::vector<uint8_t>{'a', 'n', 'n', 'a', '@', 'x', 0});
    bestRecord.set(9);
    start();
    EXPECT_STREQ(shell.account.userName, "anna@x");
    EXPECT_EQ(shell.account.gameId, 31);
    EXPECT_EQ(shell.account.nextPage, 1);
    // The 9 set before start-up is gone: the counter now works on the account's own cells, which
    // begin at 0. That is why the 17 set next appears in recordValue, with its check value in
    // recordCheck.
    EXPECT_EQ(bestRecord.get(), 0);
    bestRecord.set(17);
    EXPECT_EQ(shell.account.recordValue, 17);
    EXPECT_EQ(shell.account.recordCheck, GuardedInt::checkOf(17));
    EXPECT_TRUE(identity.stored.has_value()) << "the identity is made at start-up";
    EXPECT_EQ(shell.settings.makerWebAddress, "http://www.kelvaros.example");
    EXPECT_EQ(shell.settings.reportPort, 80);
}

TEST_F(ServiceShellTest, LongOrMissingLastLogin) {
    std::vector<uint8_t> longName(200, 'n');
    hive.put(KeyPath, "lastLogin", SettingsBackend::Type::String, longName);
    start();
    EXPECT_EQ(std::string(shell.account.userName), std::string(128, 'n'));

    // With the stored name gone, a second start-up must empty the user name left by the first and
    // set the counter back from 3 to 0. Value and check cell have to change together, or the
    // tamper flag would be raised.
    hive.keys.clear();
    bestRecord.set(3);
    shell.startUp();
    EXPECT_STREQ(shell.account.userName, "");
    EXPECT_EQ(bestRecord.get(), 0);
    EXPECT_FALSE(tamperFlag()) << "a second start-up keeps the counter's cells in step";
}

TEST_F(ServiceShellTest, CommandsOfTheServiceAndOthers) {
    start();
    EXPECT_TRUE(shell.handleServiceCommand(ServiceShell::CommandMakerSite));
    EXPECT_EQ(platform.browser.urls, (std::vector<std::string>{"http://www.kelvaros.example"}));

    EXPECT_TRUE(shell.handleServiceCommand(ServiceShell::CommandSendGame));
    EXPECT_EQ(dialogsShown(), (std::vector<int>{SendGame}));
    EXPECT_EQ(swallows, 1);
    EXPECT_EQ(resyncs, 1);

    // false tells the caller that the command is not one of the service's.
    for (uint16_t other : {0, 40001, 40028, 40024}) EXPECT_FALSE(shell.handleServiceCommand(other));
}

TEST_F(ServiceShellTest, InfoCommandsShowTheMissingTranslationTwice) {
    start();
    for (uint16_t id : {ServiceShell::CommandGameRules, ServiceShell::CommandCompetitionInfo,
                        ServiceShell::CommandCompetitionRules, ServiceShell::CommandAboutService}) {
        EXPECT_TRUE(shell.handleServiceCommand(id));
        // The command alone opens nothing; this call shows the dialog. Each dialog is followed by
        // one clock resync, which gives 4 after the loop.
        shell.runChecks();
        const auto& run = host.runs.back();
        EXPECT_EQ(run.resourceId, InfoText);
        EXPECT_EQ(run.caption, "[translation missing]");
        EXPECT_EQ(run.texts.at(InfoBody), "[translation missing]");
        EXPECT_EQ(run.texts.at(Ok), "OK");
        EXPECT_FALSE(shell.dialogState.infoPending);
    }
    EXPECT_EQ(resyncs, 4);
    shell.runChecks();
    EXPECT_EQ(host.runs.size(), 4u) << "the flag is one-shot";
}

TEST_F(ServiceShellTest, LoginCommandOnlyOnTheIntroScreenAndOnlyWithARecord) {
    start();
    // Away from the intro screen the command is dropped, not kept for later. On the intro screen
    // it sets the flag, but runChecks then refuses it without a dialog because there is no record
    // to register.
    idle = false;
    shell.handleServiceCommand(ServiceShell::CommandLogin);
    EXPECT_FALSE(shell.dialogState.loginPending);

    idle = true;
    shell.handleServiceCommand(ServiceShell::CommandLogin);
    EXPECT_TRUE(shell.dialogState.loginPending);
    shell.runChecks();  // best record 0: refused
    EXPECT_FALSE(shell.dialogState.loginPending);
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(resyncs, 0);
}

TEST_F(ServiceShellTest, NewBestRecordOnlyOnTheIntroScreenWithTheSceneFree) {
    start();
    score.set(5);
    // Score 5 beats the record 0 in both calls, but each lacks one condition: first the game is
    // not idle, then the scene is held. The record must stay 0, so that the query can still come
    // later.
    idle = false;
    shell.runChecks();
    held = true;
    idle = true;
    shell.runChecks();
    EXPECT_TRUE(host.runs.empty());
    EXPECT_EQ(bestRecord.get(), 0);

    held = false;
    shell.runChecks();  // the query is answered as the dismissed dialog: no login
    // The new record is kept even though the query was dismissed, together with the play time at
    // the moment of the question.
    EXPECT_EQ(bestRecord.get(), 5);
    EXPECT_EQ(shell.dialogState.recordPlayTime, 4321u);
    EXPECT_EQ(dialogsShown(), (std::vector<int>{RecordQuery}));
    EXPECT_EQ(resyncs, 1);

    shell.runChecks();  // score 5 is not greater than the best record 5
    EXPECT_EQ(host.runs.size(), 1u);
}

TEST_F(ServiceShellTest, RecordQueryYesLeadsToAnAcceptedRegistration) {
    hive.put(KeyPath, "lastLogin", SettingsBackend::Type::String,
             std::vector<uint8_t>{'a', 'n', 'n', 'a', '@', 'x', 0});
    start();
    score.set(12);
    http.reply = "0";
    // The handlers are used in the order the dialogs open: the first answers the record query, the
    // second the login. Both must be queued before runChecks, which runs the two dialogs within
    // one call.
    host.expect([](ScriptedDialog& d) { d.press(Yes); });
    host.expect([](ScriptedDialog& d) {
        // The stored login name is shown; the focus waits on the password.
        EXPECT_EQ(d.text(LoginUserName), "anna@x");
        EXPECT_EQ(d.focus, LoginPassword);
        d.type(LoginPassword, "pw");
        d.press(Ok);
    });
    host.answers = {MessageAnswer::Cancel};
    shell.runChecks();
    EXPECT_EQ(dialogsShown(), (std::vector<int>{RecordQuery, Login}));
    EXPECT_EQ(resyncs, 2);
    EXPECT_EQ(host.runs[1].caption, "[translation missing]12[translation missing]");
    // An accepted registration clears score and record. The 12 that was sent therefore has to be
    // read from the recorded request below, not from the counters.
    EXPECT_EQ(score.get(), 0);
    EXPECT_EQ(bestRecord.get(), 0);
    EXPECT_FALSE(shell.dialogState.loginPending);
    EXPECT_EQ(shell.account.score, 0);

    auto fields = formFields(http.requests.at(0).body);
    EXPECT_EQ(unscramble(fields[3].second, shell.settings.reportKey), "12");
    EXPECT_EQ(unscramble(fields[4].second, shell.settings.reportKey), "4321");
    EXPECT_EQ(unscramble(fields[5].second, shell.settings.reportKey), "61000");
    EXPECT_EQ(unscramble(fields[14].second, shell.settings.reportKey), "12");
    EXPECT_EQ(unscramble(fields[15].second, shell.settings.reportKey),
              std::to_string(GuardedInt::checkOf(12)));

    // A fresh store reads the name back from the hive, which proves that it was written and not
    // just held in memory.
    SettingsStore reread;
    reread.open(KeyPath);
    EXPECT_STREQ(reread.readString("lastLogin"), "anna@x");
    // The password is never written to the settings.
    for (const auto& key : hive.keys)
        for (const auto& value : key.second)
            EXPECT_EQ(std::string(value.second.data.begin(), value.second.data.end()).find("pw"),
                      std::string::npos)
                << value.first;
}

}  // namespace
