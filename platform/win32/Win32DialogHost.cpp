/*
 * Runs a modal dialog whose behaviour lives in a DialogLogic: window messages go to the logic,
 * which acts back on the controls through a Win32DialogView. runModal hands the view's address to
 * WM_INITDIALOG, which stores it in the window's user data for the messages that follow. A close
 * request is only a flag, checked after the opening and button handlers.
 */
#include "platform/win32/Win32DialogHost.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/win32/Win32Text.h"

namespace {

constexpr int InfoTextDialog = 129;
constexpr int InfoTextControl = 1007;

// Edit controls break lines only at CR LF.
std::string withCrLf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is. The test for the first character
        // keeps p[-1] inside the string.
        if (*p == '\n' && (p == text || p[-1] != '\r')) out.push_back('\r');
        out.push_back(*p);
    }
    return out;
}

class Win32DialogView : public DialogView {
public:
    Win32DialogView(int resource, DialogLogic& dialogLogic) : resourceId(resource), logic(dialogLogic) {}

    void setCaption(const char* text) override {
        SetWindowTextW(dialog, Win32Text::toWide(text ? text : "").c_str());
    }
    void setControlText(int controlId, const char* text) override {
        SetDlgItemTextW(dialog, controlId, Win32Text::toWide(withCrLf(text ? text : "").c_str()).c_str());
    }
    std::string controlText(int controlId, int maxLength) override {
        if (maxLength <= 0) return {};
        std::vector<wchar_t> buffer(size_t(maxLength) + 1, L'\0');
        // The count given to GetDlgItemTextW includes the terminator, the one it returns does not:
        // with maxLength 5 the buffer holds 6 and n is at most 5.
        UINT n = GetDlgItemTextW(dialog, controlId, buffer.data(), maxLength + 1);
        std::string text = Win32Text::toCp1252(buffer.data(), n);
        if (text.size() > size_t(maxLength)) text.resize(size_t(maxLength));
        return text;
    }
    void setFocus(int controlId) override {
        HWND control = GetDlgItem(dialog, controlId);
        if (!control) return;
        SetFocus(control);
        // Decides what WM_INITDIALOG returns; a missing control leaves it false, so the system
        // picks the focus.
        focusSet = true;
    }
    void close() override { closeRequested = true; }
    MessageAnswer messageBox(const char* text, const char* caption, MessageButtons buttons) override {
        MessageBoxes* boxes = services().messageBoxes;
        return boxes ? boxes->show(reinterpret_cast<WindowId>(dialog), text, caption, buttons)
                     : MessageAnswer::Cancel;
    }

    // Ends the dialog when the logic asked for it during the last handler.
    void endIfClosed() {
        if (closeRequested) EndDialog(dialog, 0);
    }

    int resourceId = 0;
    DialogLogic& logic;
    HWND dialog = nullptr;
    bool focusSet = false;
    bool closeRequested = false;
};

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, hence the checks of
    // view below.
    auto* view = reinterpret_cast<Win32DialogView*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        view = reinterpret_cast<Win32DialogView*>(lParam);
        // The pointer and the window handle must both be in place before opened runs, since the
        // view's methods use the handle and can cause further messages to this procedure.
        SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
        view->dialog = dialog;
        view->logic.opened(*view);
        view->endIfClosed();
        // FALSE keeps the focus where the logic put it; TRUE lets the system choose.
        return view->focusSet ? FALSE : TRUE;
    }
    case WM_COMMAND:
        // Esc arrives here too, as a click on IDCANCEL, even when the template has no such button.
        if (view && HIWORD(wParam) == BN_CLICKED) {
            view->logic.buttonPressed(*view, LOWORD(wParam));
            view->endIfClosed();
        }
        return 0;
    case WM_MOVE:
        if (view) view->logic.moved(*view);
        return 0;
    case WM_PAINT:
        if (view) view->logic.paintRequested(*view);
        return 0;  // the default dialog handling paints
    case WM_CTLCOLORSTATIC:
        if (view && view->resourceId == InfoTextDialog &&
            GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == InfoTextControl) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, RGB(255, 255, 255));
            SetTextColor(dc, RGB(0, 0, 0));
            // Colour messages return the brush directly as the procedure's result; a stock brush
            // needs no freeing.
            return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
        }
        return 0;
    default:
        return 0;
    }
}

}  // namespace

Win32DialogHost::Win32DialogHost(void* module) : instance(module) {}

void Win32DialogHost::runModal(int resourceId, WindowId owner, DialogLogic& logic) {
    HINSTANCE module = instance ? static_cast<HINSTANCE>(instance) : GetModuleHandleW(nullptr);
    Win32DialogView view(resourceId, logic);
    // Returns only after the dialog has ended, so the view on this stack outlives it. If the
    // dialog cannot be created, the logic is never called.
    DialogBoxParamW(module, MAKEINTRESOURCEW(resourceId), reinterpret_cast<HWND>(owner), dialogProcedure,
                    reinterpret_cast<LPARAM>(&view));
}
