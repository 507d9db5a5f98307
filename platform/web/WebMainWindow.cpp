#include "platform/web/WebMainWindow.h"

#include "platform/MenuDefinition.h"
#include "platform/Cp1252.h"
#include "platform/web/WebBridge.h"
#include "platform/web/WebNativeButtons.h"

WebMainWindow::WebMainWindow(FrameSource& frame, InputEvents& pointerInput, const char* windowTitle,
                             WebNativeButtons& buttons)
    : source(frame), pointer(pointerInput), title(windowTitle), natives(buttons) {}

WebMainWindow::~WebMainWindow() {
    if (created) natives.onClick = nullptr;
}

void WebMainWindow::setMenu(int resourceId) {
    if (!created) menuResource = resourceId;
}

// The page names its icons in its manifest and head; nothing to load here.
void WebMainWindow::setIcon(int) {}

void WebMainWindow::setFrameSize(int32_t width, int32_t height) {
    if (!created) source.resizeFrame(width, height);
}

void WebMainWindow::create() {
    if (created) return;
    created = true;
    const FrameView view = source.frameView();
    pellvikPageCreate(cp1252::toUtf8(title ? title : "").c_str(), view.width, view.height, barWidth());
    if (menuResource == MenuResource) {
        menuAccess = std::make_unique<WebMenuAccess>(mainMenuDefinition());
        menuAccess->build();
    }
    natives.onClick = [this](WindowId sender) { postCommand(uint16_t(barCommandFor(sender))); };
    createBarWindows(Handle, natives);
}

void WebMainWindow::present() {
    const FrameView view = source.frameView();
    if (!created || quit || !view.pixels) return;
    if (everPut && view.contentSerial == serialPut) return;
    const int32_t width = view.width;
    const int32_t height = view.height;
    const size_t count = size_t(width) * size_t(height);
    if (shown.size() != count) {
        shown.assign(count, 0);
        rgba.assign(count * 4, 0);
        everPut = false;
    }
    // Only the rectangle that changed since the last put travels to the canvas: on the
    // question screen that is the coin, a small part of the frame.
    int32_t left = width, right = -1, top = height, bottom = -1;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = view.pixels + size_t(y) * size_t(width);
        const uint32_t* was = shown.data() + size_t(y) * size_t(width);
        int32_t x0 = 0;
        while (x0 < width && (row[x0] == was[x0] && everPut)) ++x0;
        if (x0 == width) continue;
        int32_t x1 = width - 1;
        while (x1 > x0 && row[x1] == was[x1] && everPut) --x1;
        if (x0 < left) left = x0;
        if (x1 > right) right = x1;
        if (y < top) top = y;
        bottom = y;
    }
    serialPut = view.contentSerial;
    if (bottom < 0) return;  // the new serial brought the same pixels
    for (int32_t y = top; y <= bottom; ++y) {
        const size_t at = size_t(y) * size_t(width);
        uint8_t* out = rgba.data() + (at + size_t(left)) * 4;
        // 0xAARRGGBB to the canvas's R, G, B, A bytes; the window ignores the alpha byte.
        for (int32_t x = left; x <= right; ++x, out += 4) {
            const uint32_t p = view.pixels[at + size_t(x)];
            shown[at + size_t(x)] = p;
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = 0xFF;
        }
    }
    pellvikPagePutFrame(rgba.data(), width, height, left, top, right - left + 1, bottom - top + 1);
    everPut = true;
    ++puts;
}

// The page's events arrive between passes, each written as it comes.
void WebMainWindow::pumpMessages() {}

void WebMainWindow::pointerMoved(int32_t frameX, int32_t frameY) {
    if (!created) return;
    pointer.pointerMove(uint16_t(frameX), uint16_t(frameY));
}

void WebMainWindow::pointerButton(PointerButton button, bool isDown, int32_t frameX, int32_t frameY) {
    if (!created) return;
    const auto which = button == PointerButton::Primary ? InputEvent::Button::Primary : InputEvent::Button::Secondary;
    if (isDown)
        pointer.pointerDown(which, uint16_t(frameX), uint16_t(frameY));
    else
        pointer.pointerUp(which, uint16_t(frameX), uint16_t(frameY));
}

void WebMainWindow::menuChosen(uint16_t commandId) {
    if (created && menuAccess && menuAccess->offers(commandId)) postCommand(commandId);
}
