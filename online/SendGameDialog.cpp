/*
 * Collects a sender and a recipient and passes them to WebLinks, which opens the service's page
 * for them in the browser. The dialog handles several friends in a row: after each send it asks a
 * yes/no question, and only no closes it from there. Cancel closes it without sending.
 */
#include "online/SendGameDialog.h"

#include <string>

#include "platform/DialogIds.h"
#include "online/ServiceGameId.h"
#include "online/WebLinks.h"

SendGameDialog::SendGameDialog(ServiceAccount& serviceAccount, WebLinks& webLinks, TextLookup lookup,
                               std::function<void()> presentMainWindow)
    : ServiceDialog(std::move(lookup), std::move(presentMainWindow)),
      account(serviceAccount),
      links(webLinks) {}

void SendGameDialog::opened(DialogView& view) {
    view.setCaption(find("[sendgame_head]"));
    view.setControlText(dialogs::SendBody, find("[sendgame_body]"));
    view.setControlText(dialogs::Ok, find("[sendgame_send]"));
    view.setControlText(dialogs::Cancel, find("[cancel]"));
    view.setControlText(dialogs::SendSenderGroup, find("[sendgame_sender]"));
    view.setControlText(dialogs::SendRecipientGroup, find("[sendgame_recipient]"));
    // Only a starting value: the field is read back at each send, and the account itself is not
    // changed.
    view.setControlText(dialogs::SendSender, account.userName);
}

void SendGameDialog::buttonPressed(DialogView& view, int buttonId) {
    if (buttonId == dialogs::Cancel) {
        view.close();
        return;
    }
    if (buttonId != dialogs::Ok) return;
    // Each address is read up to MaxAddress characters and passed on as typed, because WebLinks
    // does the encoding.
    std::string from = view.controlText(dialogs::SendSender, MaxAddress);
    std::string to = view.controlText(dialogs::SendRecipient, MaxAddress);
    links.sendGameLink(ServiceGameId, from.c_str(), to.c_str());
    if (view.messageBox(find("[sent_body]"), find("[sent_head]"), MessageButtons::YesNo) ==
        MessageAnswer::No) {
        view.close();
    }
    view.setControlText(dialogs::SendRecipient, "");
}
