#pragma once
#include <functional>

#include "online/TextLookup.h"
#include "platform/DialogHost.h"

// Base of the service's dialogs: a moved dialog asks the main window to present its
// frame again, so the game picture behind the dialog stays whole.
class ServiceDialog : public DialogLogic {
public:
    ServiceDialog(TextLookup lookup, std::function<void()> presentMainWindow)
        : text(std::move(lookup)), present(std::move(presentMainWindow)) {}

    void moved(DialogView&) override { presentFrame(); }

protected:
    void presentFrame() {
        if (present) present();
    }
    const char* find(const char* key) const { return text ? text(key) : key; }

    TextLookup text;
    std::function<void()> present;
};
