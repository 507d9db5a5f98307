#pragma once
#include "online/ServiceAccount.h"
#include "online/ServiceDialog.h"

class WebLinks;

// Dialog 380: has the game service e-mail the game to a friend. After each send the
// sender's address stays and the recipient's field is emptied for the next friend.
class SendGameDialog : public ServiceDialog {
public:
    static constexpr int MaxAddress = 99;

    SendGameDialog(ServiceAccount& account, WebLinks& links, TextLookup lookup,
                   std::function<void()> presentMainWindow);

    void opened(DialogView& view) override;
    void buttonPressed(DialogView& view, int buttonId) override;

private:
    ServiceAccount& account;
    WebLinks& links;
};
