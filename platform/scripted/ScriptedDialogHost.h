#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/DialogHost.h"

// One open scripted dialog: keeps the texts the logic sets and lets a test act like the
// user (type into a field, press a button, move the dialog).
class ScriptedDialog : public DialogView {
public:
    struct ShownBox {
        std::string text;
        std::string caption;
        MessageButtons buttons = MessageButtons::Ok;
        MessageAnswer answer = MessageAnswer::Ok;
    };

    ScriptedDialog(int resourceId, DialogLogic& logic, std::vector<MessageAnswer>& answers);

    // DialogView, used by the logic.
    void setCaption(const char* text) override { caption = text ? text : ""; }
    void setControlText(int controlId, const char* text) override;
    std::string controlText(int controlId, int maxLength) override;
    void setFocus(int controlId) override { focus = controlId; }
    void close() override { closed = true; }
    MessageAnswer messageBox(const char* text, const char* caption, MessageButtons buttons) override;

    // The user's side. Actions on a closed dialog do nothing.
    void type(int controlId, const std::string& text);
    void press(int buttonId);
    void move();
    void paint();
    std::string text(int controlId) const;

    int resourceId = 0;
    std::string caption;
    std::map<int, std::string> texts;
    int focus = 0;
    bool closed = false;
    std::vector<ShownBox> boxes;

private:
    DialogLogic& logic;
    std::vector<MessageAnswer>& answers;
};

// A dialog host for tests: each runModal hands the open dialog to the next driver the
// test queued; a dialog without a driver is dismissed at once. Message boxes take their
// answers from `answers` in order (the first button when it runs dry).
class ScriptedDialogHost : public DialogHost {
public:
    using Driver = std::function<void(ScriptedDialog&)>;

    void expect(Driver driver) { drivers.push_back(std::move(driver)); }
    void runModal(int resourceId, WindowId owner, DialogLogic& logic) override;

    std::vector<MessageAnswer> answers;
    // Every dialog that ran, as it was when it ended.
    struct Run {
        int resourceId = 0;
        WindowId owner = 0;
        std::string caption;
        std::map<int, std::string> texts;
        int focus = 0;
        bool closedByLogic = false;
        std::vector<ScriptedDialog::ShownBox> boxes;
    };
    std::vector<Run> runs;

private:
    std::vector<Driver> drivers;
    size_t nextDriver = 0;
};
