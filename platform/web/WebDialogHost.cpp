/*
 * Runs a modal dialog by sending its template to the page as JSON and passing button presses to
 * the dialog logic until that closes the view. The logic acts through a WebDialogView, whose text
 * and focus calls go straight to the page, while close() only raises a flag that the loop in
 * runModal tests. Texts are converted to UTF-8 on the way out and back on the way in.
 */
#include "platform/web/WebDialogHost.h"

#include <string>

#include "platform/DialogTemplates.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"

namespace {

// These words form the "kind" field of the JSON and must match what the page script expects. They
// are inserted without escaping, so they must stay free of quotes and backslashes.
const char* kindName(DialogControlKind kind) {
    switch (kind) {
    case DialogControlKind::Button:
        return "button";
    case DialogControlKind::DefaultButton:
        return "default";
    case DialogControlKind::Edit:
        return "edit";
    case DialogControlKind::PasswordEdit:
        return "password";
    case DialogControlKind::ReadOnlyText:
        return "readonly";
    case DialogControlKind::ScrollingReadOnlyText:
        return "info";
    case DialogControlKind::GroupBox:
        return "group";
    case DialogControlKind::Static:
        return "static";
    }
    return "static";
}

// A JSON string literal of a Latin-1 text.
std::string jsonString(const char* latin1) {
    const std::string utf8 = cp1252::toUtf8(latin1 ? latin1 : "");
    std::string out = "\"";
    // Working byte by byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above. The unsigned type matters: as negative chars they would pass the test for control
    // characters below.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            static const char digits[] = "0123456789abcdef";
            escaped[0] = '\\';
            escaped[1] = 'u';
            escaped[2] = '0';
            escaped[3] = '0';
            escaped[4] = digits[c >> 4];
            escaped[5] = digits[c & 15];
            escaped[6] = 0;
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The template in pixels, as the page builds it.
std::string templateJson(const DialogTemplate& t) {
    std::string json = "{\"id\":" + std::to_string(t.resourceId) +
                       ",\"width\":" + std::to_string(dialogPixelsX(t.width)) +
                       ",\"height\":" + std::to_string(dialogPixelsY(t.height)) +
                       ",\"systemMenu\":" + (t.systemMenu ? "true" : "false") + ",\"controls\":[";
    bool first = true;
    for (const DialogControl& c : t.controls) {
        if (!first) json += ",";
        first = false;
        json += "{\"id\":" + std::to_string(c.id) + ",\"kind\":\"" + kindName(c.kind) + "\"" +
                ",\"x\":" + std::to_string(dialogPixelsX(c.x)) +
                ",\"y\":" + std::to_string(dialogPixelsY(c.y)) +
                ",\"w\":" + std::to_string(dialogPixelsX(c.w)) +
                ",\"h\":" + std::to_string(dialogPixelsY(c.h)) + ",\"text\":" + jsonString(c.text);
        // The group box that labels an edit field.
        if (const DialogControl* group = groupAround(t, c);
            group && (c.kind == DialogControlKind::Edit || c.kind == DialogControlKind::PasswordEdit))
            json += ",\"label\":" + std::to_string(group->id);
        json += "}";
    }
    return json + "]}";
}

// Its calls carry no dialog handle, so they act on the dialog the page has open.
class WebDialogView : public DialogView {
public:
    void setCaption(const char* text) override {
        pellvikPageDialogCaption(cp1252::toUtf8(text ? text : "").c_str());
    }
    void setControlText(int controlId, const char* text) override {
        pellvikPageDialogText(controlId, cp1252::toUtf8(text ? text : "").c_str());
    }
    std::string controlText(int controlId, int maxLength) override {
        // Four bytes a character at most, for fields of at most a few hundred.
        std::string utf8(16384, '\0');
        const int n = pellvikPageDialogGetText(controlId, utf8.data(), int(utf8.size()));
        // Drops the unused rest of the buffer; an empty or failed read leaves an empty string.
        utf8.resize(n > 0 ? size_t(n) : 0);
        std::string text = cp1252::fromUtf8(utf8.c_str());
        // The limit counts Latin-1 characters, so it is applied after the conversion; cutting the
        // UTF-8 could split a character. A negative maxLength means no limit.
        if (maxLength >= 0 && text.size() > size_t(maxLength)) text.resize(size_t(maxLength));
        return text;
    }
    void setFocus(int controlId) override { pellvikPageDialogFocus(controlId); }
    // The page's dialog stays up until runModal sees the flag, so the logic can still use the view
    // for the rest of its handler.
    void close() override { closed = true; }
    MessageAnswer messageBox(const char* text, const char* caption, MessageButtons buttons) override {
        MessageBoxes* boxes = services().messageBoxes;
        // With no message box service installed, the question counts as cancelled.
        return boxes ? boxes->show(0, text, caption, buttons) : MessageAnswer::Cancel;
    }

    bool closed = false;
};

}  // namespace

void WebDialogHost::runModal(int resourceId, WindowId, DialogLogic& logic) {
    const DialogTemplate* layout = findDialogTemplate(resourceId);
    // For an unknown template the logic is never called.
    if (!layout) return;
    // The page must have the dialog before opened() runs, because the logic may already set texts
    // or the focus there.
    pellvikPageDialogOpen(templateJson(*layout).c_str());
    WebDialogView view;
    logic.opened(view);
    // Tested before the first wait, so a logic that closes the view in opened() does not leave the
    // program waiting for a press.
    while (!view.closed) {
        const int button = pellvikPageDialogWait();
        logic.buttonPressed(view, button);
    }
    pellvikPageDialogClose();
}
