/*
 * Runs the online service's modal dialogs and keeps the account and best record they work on. Most
 * commands only leave a pending flag in the dialog state; runChecks later opens what is pending in
 * a fixed order, so one dialog can lead to the next within a single call. The game is reached
 * through callbacks handed over by attach, most of them tested before use because they may be
 * unset. startUp must run before the commands and checks, as it loads the settings and ties the
 * best record to the account.
 */
#include "app/ServiceShell.h"

#include "game/GuardedInt.h"
#include "game/TamperFlag.h"
#include "platform/DialogIds.h"
#include "online/InfoTextDialog.h"
#include "online/LoginDialog.h"
#include "online/RecordQueryDialog.h"
#include "online/SendGameDialog.h"
#include "online/ServiceGameId.h"
#include "platform/Clock.h"
#include "platform/DialogHost.h"
#include "platform/MainWindow.h"
#include "platform/Services.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsStore.h"
#include "text/StringTable.h"

ServiceShell::ServiceShell(SettingsStore& settingsStore, GuardedInt& best, StringTable& table,
                           DialogHost* dialogHost, HttpClient* http)
    : store(settingsStore),
      bestRecord(best),
      strings(table),
      dialogs(dialogHost),
      internet(http, settings),
      report(internet, computerId, settings, systemCalendar, services().system),
      links(internet, computerId, settings) {}

void ServiceShell::startUp() {
    settings = onlineSettingsFrom(builtInSettings(), &store);
    loadComputerId(computerId);
    // The counter moves back to its own cells while the account is cleared, so clearing
    // never leaves it with cells that disagree (a start-up run again in tests).
    bestRecord.bindCells(&bestRecord.ownCells[0], &bestRecord.ownCells[1]);
    account = ServiceAccount{};
    // From here the record's value and check live in the account, so setting the record updates
    // the account too.
    bestRecord.bindCells(&account.recordValue, &account.recordCheck);
    account.gameId = ServiceGameId;
    account.nextPage = 1;
    account.userName[0] = '\0';
    account.password[0] = '\0';
    account.score = 0;
    if (const char* last = store.readString("lastLogin")) {
        setAccountText(account.userName, last, MaxStoredLogin);
    }
    // Done after the binding, so that the zero is written to the account's cells and not to the
    // counter's own.
    bestRecord.set(0);
    dialogState.recordPlayTime = 0;
}

void ServiceShell::attach(MainWindow* mainWindow, Game gameAccess) {
    window = mainWindow;
    game = std::move(gameAccess);
}

const char* ServiceShell::text(const char* key) const { return strings.find(key); }

// Follows each modal dialog, because steps fall due while it blocks: two seconds in a dialog would
// leave 50 steps of 40 ms to catch up.
void ServiceShell::resync() {
    if (game.resyncClock) game.resyncClock();
}

void ServiceShell::setInfo(const char* headKey, const char* bodyKey) {
    dialogState.infoHead = text(headKey);
    dialogState.infoBody = text(bodyKey);
    // Nothing opens yet; a second info command before the next check replaces the first one's
    // texts.
    dialogState.infoPending = true;
}

void ServiceShell::runDialog(int resourceId, DialogLogic& logic) {
    // Without a dialog host nothing opens and the caller simply goes on, so a pending request is
    // still cleared.
    if (dialogs) dialogs->runModal(resourceId, window ? window->window() : 0, logic);
}

bool ServiceShell::handleServiceCommand(uint16_t id) {
    switch (id) {
    case CommandSendGame: {
        auto present = [this] {
            if (window) window->present();
        };
        SendGameDialog dialog(
            account, links, [this](const char* key) { return text(key); }, present);
        runDialog(dialogs::SendGame, dialog);
        if (game.swallowKeys) game.swallowKeys();
        resync();
        return true;
    }
    case CommandMakerSite:
        openInBrowser(settings.makerWebAddress.c_str());
        return true;
    case CommandGameRules:
        setInfo("[txt_info_gamerules_head]", "[txt_info_gamerules_body]");
        return true;
    case CommandCompetitionInfo:
        setInfo("[txt_info_compoinfo_head]", "[txt_info_compoinfo_body]");
        return true;
    case CommandCompetitionRules:
        setInfo("[txt_info_comporules_head]", "[txt_info_comporules_body]");
        return true;
    case CommandAboutService:
        setInfo("[txt_info_vorra_head]", "[txt_info_vorra_body]");
        return true;
    case CommandLogin:
        // Outside the intro the request is dropped, not put off, yet the command still counts as
        // handled.
        if (game.idle && game.idle()) dialogState.loginPending = true;
        return true;
    default:
        return false;
    }
}

void ServiceShell::runChecks() {
    auto present = [this] {
        if (window) window->present();
    };
    auto lookup = [this](const char* key) { return text(key); };

    // 1. A new best record, only on the intro screen.
    if (game.idle && game.idle()) {
        GuardedInt* score = game.score ? game.score() : nullptr;
        bool held = game.currentSceneHeld && game.currentSceneHeld();
        // Strictly greater, so each record is asked about once: with best 3 and score 4 the best
        // becomes 4, and the next check finds nothing new. While the scene is held nothing is
        // stored, so a later check tries again.
        if (score && score->get() > bestRecord.get() && !held) {
            bestRecord.set(score->get());
            dialogState.recordPlayTime = game.questionPlayTime ? game.questionPlayTime() : 0;
            dialogState.recordPending = true;
        }
    }
    // 2. The record query, which may ask for the login.
    if (dialogState.recordPending) {
        RecordQueryDialog dialog(dialogState, lookup, present);
        runDialog(dialogs::RecordQuery, dialog);
        dialogState.recordPending = false;
        resync();
    }
    // 3. The login, only with a record to register.
    if (dialogState.loginPending) {
        // With a record of 0 no dialog opens, and the request is still cleared below.
        if (bestRecord.get() > 0) {
            LoginDialog::Shell access;
            access.bestRecord = [this] { return bestRecord.get(); };
            access.clearCounters = [this] {
                // Both counters go to 0 together. A score of 5 left beside a cleared record would
                // pass as a new best at the next check and raise the query again.
                if (GuardedInt* score = game.score ? game.score() : nullptr) score->set(0);
                bestRecord.set(0);
            };
            access.totalPlayTime = [this] {
                // This run's play time joins the stored total only at exit, so the sum counts
                // nothing twice. A missing callback adds 0.
                uint32_t run = game.accumulatedPlayTime ? game.accumulatedPlayTime() : 0;
                uint32_t stored = game.storedPlayTime ? game.storedPlayTime() : 0;
                return run + stored;
            };
            access.tampered = [] { return tamperFlag(); };
            access.storeLastLogin = [this](const char* name) { store.writeString("lastLogin", name); };
            access.pause = [](uint32_t ms) {
                if (Clock* clock = services().clock) clock->sleepMs(ms);
            };
            LoginDialog dialog(account, dialogState, report, links, settings, std::move(access), lookup,
                               present);
            runDialog(dialogs::Login, dialog);
            resync();
        }
        dialogState.loginPending = false;
    }
    // 4. The info texts.
    if (dialogState.infoPending) {
        InfoTextDialog dialog(dialogState, lookup, present);
        runDialog(dialogs::InfoText, dialog);
        // Cleared after the dialog has closed, so that the texts are shown once per request.
        dialogState.infoPending = false;
        resync();
    }
}
