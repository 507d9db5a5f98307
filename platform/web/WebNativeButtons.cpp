/*
 * Turns button requests into page calls that name each button by its handle, with captions
 * converted from Windows-1252 to UTF-8 and null captions sent as empty text.
 */
#include "platform/web/WebNativeButtons.h"

#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"

WindowId WebNativeButtons::createButton(WindowId, const char* caption, int x, int y, int width, int height,
                                        Lines lines) {
    // Handles count up from 1, so a new button does not take over an earlier one's handle.
    const WindowId handle = nextHandle++;
    pellvikPageButton(int(handle), cp1252::toUtf8(caption ? caption : "").c_str(), x, y, width, height,
                      lines == Lines::Multi ? 1 : 0);
    return handle;
}

void WebNativeButtons::setCaption(WindowId button, const char* caption) {
    pellvikPageButtonCaption(int(button), cp1252::toUtf8(caption ? caption : "").c_str());
}

void WebNativeButtons::moveButton(WindowId button, int x, int y, int width, int height) {
    pellvikPageButtonMove(int(button), x, y, width, height);
}
