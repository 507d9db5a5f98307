#include "platform/web/WebMainWindow.h"

#include "app/MouseDevice.h"
#include "app/SoundDevice.h"
#include "app/SystemContext.h"
#include "gfx/FrameImage.h"
#include "platform/linux/TextCodec.h"
#include "platform/web/WebBridge.h"
#include "platform/web/WebKeyInput.h"
#include "platform/web/WebNativeButtons.h"
#include "text/MenuDefinition.h"

WebMainWindow::WebMainWindow(SystemContext& systemContext, const char* windowTitle,
                             WebNativeButtons& buttons, WebKeyInput& keyInput)
    : context(systemContext),
      frame(systemContext.frameImage),
      mouse(systemContext.mouse),
      title(windowTitle),
      natives(buttons),
      keys(keyInput) {}

WebMainWindow::~WebMainWindow() {
    if (created) natives.onClick = nullptr;
}

void WebMainWindow::setMenu(int resourceId) {
    if (!created) menuResource = resourceId;
}

// The page names its icons in its manifest and head; nothing to load here.
void WebMainWindow::setIcon(int) {}

void WebMainWindow::setFrameSize(int32_t width, int32_t height) {
    if (!created) frame.grid.resize(width, height);
}

void WebMainWindow::create() {
    if (created) return;
    created = true;
    pellvikPageCreate(textcodec::toUtf8(title ? title : "").c_str(), frame.grid.width,
                      frame.grid.height, bar.barWidth());
    if (menuResource == MenuResource) {
        menuAccess = std::make_unique<WebMenuAccess>(mainMenuDefinition());
        menuAccess->build();
    }
    natives.onClick = [this](WindowId sender) { postCommand(uint16_t(bar.commandFor(sender))); };
    bar.createWindows(Handle, natives);
    context.soundDevice.open(Handle);
}

void WebMainWindow::present() {
    if (!created || quit || !frame.grid.elements) return;
    if (everPut && frame.contentSerial() == serialPut) return;
    const int32_t width = frame.grid.width;
    const int32_t height = frame.grid.height;
    rgba.resize(size_t(width) * size_t(height) * 4);
    const uint32_t* pixel = frame.grid.elements;
    uint8_t* out = rgba.data();
    // 0xAARRGGBB to the canvas's R, G, B, A bytes; the window ignores the alpha byte.
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i, out += 4) {
        const uint32_t p = pixel[i];
        out[0] = uint8_t(p >> 16);
        out[1] = uint8_t(p >> 8);
        out[2] = uint8_t(p);
        out[3] = 0xFF;
    }
    pellvikPagePutFrame(rgba.data(), width, height);
    serialPut = frame.contentSerial();
    everPut = true;
    ++puts;
}

void WebMainWindow::pumpMessages() {
    keys.settle();
    auto& device = static_cast<MouseDevice&>(mouse);
    int32_t* down[2] = {&device.primaryDown, &device.secondaryDown};
    const int32_t seen[2] = {device.wasLeftDown, device.wasRightDown};
    for (int b = 0; b < 2; ++b) {
        // A step has seen the press, or a scene switch cleared it: the release may land.
        if (releaseHeld[b] && (seen[b] != 0 || *down[b] == 0)) {
            *down[b] = 0;
            releaseHeld[b] = false;
        }
    }
}

void WebMainWindow::pointerMoved(int32_t frameX, int32_t frameY) {
    if (!created) return;
    mouse.x = uint16_t(frameX);
    mouse.y = uint16_t(frameY);
}

void WebMainWindow::pointerButton(PointerButton button, bool isDown) {
    auto& device = static_cast<MouseDevice&>(mouse);
    const int b = button == PointerButton::Primary ? 0 : 1;
    int32_t& state = b == 0 ? device.primaryDown : device.secondaryDown;
    const int32_t seen = b == 0 ? device.wasLeftDown : device.wasRightDown;
    if (isDown) {
        state = 1;
        releaseHeld[b] = false;
    } else if (state != 0 && seen == 0) {
        releaseHeld[b] = true;
    } else {
        state = 0;
        releaseHeld[b] = false;
    }
}

void WebMainWindow::menuChosen(uint16_t commandId) {
    if (created && menuAccess && menuAccess->offers(commandId)) postCommand(commandId);
}
