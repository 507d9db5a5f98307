#pragma once
#include <cstdint>
#include <functional>

#include "online/CalendarClock.h"
#include "online/ComputerId.h"
#include "online/InternetLibrary.h"
#include "online/OnlineSettings.h"
#include "online/ServiceAccount.h"
#include "online/ShellDialogState.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"

class DialogHost;
class DialogLogic;
class GuardedInt;
class MainWindow;
class SettingsStore;
class StringTable;

// The shell's game-service layer: the start-up of the service account, the service
// commands (send the game, the maker's site, the info texts, the login) and the checks
// after every command that turn a new best record into the record query and the login
// dialog. Owns the account, the computer identity, the internet binding, the report and
// the links for the run. Everything runs on the main loop's thread, between passes.
class ServiceShell {
public:
    static constexpr uint16_t CommandSendGame = 40031;
    static constexpr uint16_t CommandMakerSite = 40009;
    static constexpr uint16_t CommandGameRules = 40002;
    static constexpr uint16_t CommandCompetitionInfo = 40030;
    static constexpr uint16_t CommandCompetitionRules = 40004;
    static constexpr uint16_t CommandAboutService = 40006;
    static constexpr uint16_t CommandLogin = 40007;
    static constexpr uint32_t MaxStoredLogin = 128;

    // What the layer reads and does in the running game; the main loop fills it once the
    // game exists. Unset members read as false, 0 or null and do nothing.
    struct Game {
        std::function<bool()> idle;              // the game shows its intro screen
        std::function<bool()> currentSceneHeld;  // the current scene is held
        std::function<GuardedInt*()> score;      // the game's score counter
        std::function<void()> resyncClock;
        std::function<void()> swallowKeys;  // set the game's swallow-keys flag
        std::function<uint32_t()> questionPlayTime;
        std::function<uint32_t()> accumulatedPlayTime;
        std::function<uint32_t()> storedPlayTime;  // "time" of earlier runs
    };

    // None of the arguments is owned; all outlive the layer. `dialogs` and `http` may be
    // null: no dialogs are shown, every online use fails as without the library.
    ServiceShell(SettingsStore& store, GuardedInt& bestRecord, StringTable& strings, DialogHost* dialogs,
                 HttpClient* http);
    ServiceShell(const ServiceShell&) = delete;
    ServiceShell& operator=(const ServiceShell&) = delete;

    // Called once at start-up, after the settings key is open and before the window
    // exists: reads the computer identity, clears the account and binds the best-record
    // counter into it, sets game id 31 and next page 1, takes the stored "lastLogin" as
    // the user name and sets the best record to 0.
    // Takes the service settings from builtInSettings() (already overridden from the
    // store) and the store's "ReportPort"; tests may change `settings` afterwards.
    void startUp();
    // After the window and the game exist.
    void attach(MainWindow* window, Game game);

    // Carries out a service command; false when the id is not one of them.
    bool handleServiceCommand(uint16_t id);
    // The after-command checks, every pass, before the shell's own.
    void runChecks();
    // The calendar clock of the report's speed count (tests); not owned.
    void useCalendar(CalendarClock& clock) { report.setCalendar(clock); }

    ServiceAccount account;
    ComputerId computerId;
    ShellDialogState dialogState;
    OnlineSettings settings;

private:
    void setInfo(const char* headKey, const char* bodyKey);
    void runDialog(int resourceId, DialogLogic& logic);
    const char* text(const char* key) const;
    void resync();

    SettingsStore& store;
    GuardedInt& bestRecord;
    StringTable& strings;
    DialogHost* dialogs = nullptr;
    MainWindow* window = nullptr;
    Game game;
    SystemCalendarClock systemCalendar;
    InternetLibrary internet;
    StatisticsReport report;
    WebLinks links;
};
