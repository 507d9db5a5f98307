/*
 * Runs dialogs without a screen: runModal builds the dialog, lets the logic fill it, hands it to
 * the next queued driver and then stores a copy of its final state. What the driver does goes back
 * into the same logic, which changes the dialog through its view methods. The answers for message
 * boxes are shared with the host by reference, so an answer used by one dialog is gone for the
 * next.
 */
#include "platform/scripted/ScriptedDialogHost.h"

ScriptedDialog::ScriptedDialog(int resource, DialogLogic& dialogLogic, std::vector<MessageAnswer>& queued)
    : resourceId(resource), logic(dialogLogic), answers(queued) {}

void ScriptedDialog::setControlText(int controlId, const char* value) {
    texts[controlId] = value ? value : "";
}

std::string ScriptedDialog::controlText(int controlId, int maxLength) {
    std::string value = text(controlId);
    // A negative maxLength means no limit; only the returned copy is cut, the stored text stays
    // whole.
    if (maxLength >= 0 && value.size() > size_t(maxLength)) value.resize(size_t(maxLength));
    return value;
}

MessageAnswer ScriptedDialog::messageBox(const char* text, const char* boxCaption, MessageButtons buttons) {
    MessageAnswer answer = buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    // A queued answer is taken whatever buttons the box has.
    if (!answers.empty()) {
        answer = answers.front();
        answers.erase(answers.begin());
    }
    boxes.push_back({text ? text : "", boxCaption ? boxCaption : "", buttons, answer});
    return answer;
}

void ScriptedDialog::type(int controlId, const std::string& value) {
    if (!closed) texts[controlId] = value;
}

void ScriptedDialog::press(int buttonId) {
    if (!closed) logic.buttonPressed(*this, buttonId);
}

void ScriptedDialog::move() {
    if (!closed) logic.moved(*this);
}

void ScriptedDialog::paint() {
    if (!closed) logic.paintRequested(*this);
}

std::string ScriptedDialog::text(int controlId) const {
    auto it = texts.find(controlId);
    return it == texts.end() ? std::string() : it->second;
}

void ScriptedDialogHost::runModal(int resourceId, WindowId owner, DialogLogic& logic) {
    ScriptedDialog dialog(resourceId, logic, answers);
    logic.opened(dialog);
    // Without a driver left, the dialog is recorded just as opened() left it.
    if (nextDriver < drivers.size()) drivers[nextDriver++](dialog);
    runs.push_back(
        {resourceId, owner, dialog.caption, dialog.texts, dialog.focus, dialog.closed, dialog.boxes});
}
