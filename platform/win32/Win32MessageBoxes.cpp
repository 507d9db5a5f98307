/*
 * Maps the requested buttons to a MessageBoxW style and the box's answer back to a MessageAnswer,
 * with null texts shown as empty.
 */
#include "platform/win32/Win32MessageBoxes.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

MessageAnswer Win32MessageBoxes::show(WindowId owner, const char* text, const char* caption,
                                      MessageButtons buttons) {
    UINT style = MB_OK;
    if (buttons == MessageButtons::OkCancel) style = MB_OKCANCEL;
    if (buttons == MessageButtons::YesNo) style = MB_YESNO;
    // Enter answers the first button: Yes, or OK.
    style |= MB_DEFBUTTON1;
    std::wstring wideText = Win32Text::toWide(text ? text : "");
    std::wstring wideCaption = Win32Text::toWide(caption ? caption : "");
    int answer = MessageBoxW(reinterpret_cast<HWND>(owner), wideText.c_str(), wideCaption.c_str(), style);
    switch (answer) {
    case IDCANCEL:
        return MessageAnswer::Cancel;
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    default:
        // IDOK lands here, and so does the 0 of a box that could not be shown, so a yes/no
        // question without an answer counts as No.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}
