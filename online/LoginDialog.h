#pragma once
#include <cstdint>
#include <functional>

#include "online/ServiceAccount.h"
#include "online/ServiceDialog.h"
#include "online/ShellDialogState.h"

class StatisticsReport;
class WebLinks;
struct OnlineSettings;

// Dialog 131: takes the user's name and password at the game service, sends the
// statistics report with the best record and acts on the service's answer.
class LoginDialog : public ServiceDialog {
public:
    static constexpr int MaxUserName = 64;
    static constexpr int MaxPassword = 16;

    // What the dialog needs of the shell and the game; every member must be set.
    struct Shell {
        std::function<int32_t()> bestRecord;
        // Sets the score counter and the best-record counter to zero.
        std::function<void()> clearCounters;
        // Play time of this run plus the stored "time" of earlier runs (milliseconds).
        std::function<uint32_t()> totalPlayTime;
        // The process-wide tamper flag now.
        std::function<bool()> tampered;
        // Writes the setting "lastLogin".
        std::function<void(const char*)> storeLastLogin;
        // Pauses the thread for a few milliseconds.
        std::function<void(uint32_t)> pause;
    };

    LoginDialog(ServiceAccount& account, ShellDialogState& state, StatisticsReport& report, WebLinks& links,
                const OnlineSettings& settings, Shell shell, TextLookup lookup,
                std::function<void()> presentMainWindow);

    void opened(DialogView& view) override;
    void buttonPressed(DialogView& view, int buttonId) override;

private:
    void send(DialogView& view);

    ServiceAccount& account;
    ShellDialogState& state;
    StatisticsReport& report;
    WebLinks& links;
    const OnlineSettings& settings;
    Shell shell;
};
