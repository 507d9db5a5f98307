#include "online/LoginDialog.h"

#include <string>

#include "platform/DialogIds.h"
#include "online/OnlineSettings.h"
#include "online/ServiceGameId.h"
#include "online/StatisticsReport.h"
#include "online/WebLinks.h"

namespace {
constexpr uint32_t PauseBeforeSendMs = 10;
}

LoginDialog::LoginDialog(ServiceAccount& serviceAccount, ShellDialogState& shellState,
                         StatisticsReport& statisticsReport, WebLinks& webLinks, const OnlineSettings& config,
                         Shell shellAccess, TextLookup lookup, std::function<void()> presentMainWindow)
    : ServiceDialog(std::move(lookup), std::move(presentMainWindow)),
      account(serviceAccount),
      state(shellState),
      report(statisticsReport),
      links(webLinks),
      settings(config),
      shell(std::move(shellAccess)) {}

void LoginDialog::opened(DialogView& view) {
    std::string caption =
        std::string(find("[reg_head_begin]")) + std::to_string(shell.bestRecord()) + find("[reg_head_end]");
    view.setCaption(caption.c_str());
    view.setControlText(dialogs::LoginBody, find("[reg_body]"));
    view.setControlText(dialogs::LoginUserName, account.userName);
    view.setControlText(dialogs::LoginPassword, account.password);
    view.setControlText(dialogs::Ok, find("[ok]"));
    view.setControlText(dialogs::Cancel, find("[cancel]"));
    view.setControlText(dialogs::LoginNewUser, find("[reg_newuser_btn]"));
    view.setControlText(dialogs::LoginUserGroup, find("[reg_user_grp]"));
    view.setControlText(dialogs::LoginPasswordGroup, find("[reg_passwd_grp]"));
    // The focus goes to the first thing still to be done: the name, then the password, then OK
    // when both are already known.
    if (account.userName[0] == '\0') {
        view.setFocus(dialogs::LoginUserName);
    } else if (account.password[0] == '\0') {
        view.setFocus(dialogs::LoginPassword);
    } else {
        view.setFocus(dialogs::Ok);
    }
}

void LoginDialog::buttonPressed(DialogView& view, int buttonId) {
    switch (buttonId) {
    case dialogs::Ok:
        send(view);
        break;
    case dialogs::Cancel:
        view.close();
        break;
    case dialogs::LoginNewUser:
        openInBrowser(settings.makerWebAddress.c_str());
        break;
    default:
        break;
    }
}

void LoginDialog::send(DialogView& view) {
    setAccountText(account.userName, view.controlText(dialogs::LoginUserName, MaxUserName).c_str());
    setAccountText(account.password, view.controlText(dialogs::LoginPassword, MaxPassword).c_str());
    if (shell.pause) shell.pause(PauseBeforeSendMs);
    if (account.userName[0] == '\0' || account.password[0] == '\0') return;

    account.score = shell.bestRecord();
    account.recordPlayTime = int32_t(state.recordPlayTime);
    account.totalPlayTime = int32_t(shell.totalPlayTime());
    account.tampered = shell.tampered();
    view.setControlText(dialogs::Ok, find("[reg_sending_btn]"));
    report.sendReport(account);  // the answer is read from status and nextPage
    account.score = 0;

    const std::string& maker = settings.makerWebAddress;
    if (account.nextPage > 1) {
        openInBrowser((maker + std::to_string(account.nextPage)).c_str());
        view.close();
    }
    switch (account.status) {
    case -1:
    case 2:
        view.setControlText(dialogs::Ok, find("[reg_again_btn]"));
        openInBrowser(maker.c_str());
        break;
    case 3:
        view.setControlText(dialogs::Ok, find("[reg_again_btn]"));
        // The typed name follows the host directly: only unreserved characters stay, so
        // no "@", ":" or "/" in it can make another host of the address.
        openInBrowser((maker + encodeUnreserved(account.userName)).c_str());
        break;
    case 0:
    case 1: {
        shell.clearCounters();
        MessageAnswer answer =
            view.messageBox(find("[regok_body]"), find("[regok_head]"), MessageButtons::OkCancel);
        shell.storeLastLogin(account.userName);
        if (answer == MessageAnswer::Ok)
            links.openUserPage(ServiceGameId, account.userName, account.password);
        view.close();
        break;
    }
    case StatisticsReport::NotAnAnswer:
        // Something answered, but not the service: a failure, and the button says so.
        view.setControlText(dialogs::Ok, find("[reg_again_btn]"));
        break;
    default:
        break;  // the user may send again
    }
}
