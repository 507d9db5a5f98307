/*
 * Converts the game's texts to UTF-8 and passes them to the page's accessibility functions.
 */
#include "platform/web/WebAccessibleFrame.h"

#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"

namespace {
// Null becomes empty text. The returned string is a temporary that lives until the page call ends,
// so the page side must copy it.
std::string utf8(const char* latin1) { return cp1252::toUtf8(latin1 ? latin1 : ""); }
}  // namespace

void WebAccessibleFrame::describeScreen(const char* name, const char* description, Entry entry) {
    pellvikPageAccessibleScreen(utf8(name).c_str(), utf8(description).c_str(),
                                entry == Entry::Present ? 1 : 0);
}

void WebAccessibleFrame::setQuestion(const char* text) { pellvikPageAccessibleQuestion(utf8(text).c_str()); }

void WebAccessibleFrame::announceAnswer(const char* word) { pellvikPageAccessibleAnswer(utf8(word).c_str()); }

void WebAccessibleFrame::clearAnswer() { pellvikPageAccessibleAnswer(""); }
