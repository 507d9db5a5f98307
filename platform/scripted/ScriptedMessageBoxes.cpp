/*
 * Logs each box before answering it, null texts as empty, and hands out queued answers oldest
 * first, whatever buttons the box has.
 */
#include "platform/scripted/ScriptedMessageBoxes.h"

MessageAnswer ScriptedMessageBoxes::show(WindowId owner, const char* text, const char* caption,
                                         MessageButtons buttons) {
    shown.push_back({owner, text ? text : "", caption ? caption : "", buttons});
    if (!answers.empty()) {
        MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}
