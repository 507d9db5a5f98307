#include "platform/scripted/ScriptedMainWindow.h"

#include "app/SystemContext.h"
#include "platform/scripted/ScriptedPlatform.h"
#include "text/MenuDefinition.h"

ScriptedMainWindow::ScriptedMainWindow(SystemContext& systemContext, ScriptedPlatform& scripted)
    : context(systemContext), platform(scripted) {}

ScriptedMainWindow::~ScriptedMainWindow() {
    if (created) platform.buttons.onClick = nullptr;
}

void ScriptedMainWindow::setMenu(int resourceId) {
    if (created) return;
    scriptedMenu.reset();
    if (resourceId == MenuResource) scriptedMenu = std::make_unique<ScriptedMenu>(mainMenuDefinition());
}

void ScriptedMainWindow::setIcon(int resourceId) {
    if (!created) icon = resourceId;
}

void ScriptedMainWindow::setFrameSize(int32_t width, int32_t height) {
    if (!created) context.frameImage.grid.resize(width, height);
}

void ScriptedMainWindow::create() {
    if (created) return;
    created = true;
    clientW = context.frameImage.width() + bar.barWidth();
    clientH = context.frameImage.height();
    platform.buttons.onClick = [this](WindowId sender) { command(sender, 0); };
    bar.createWindows(Handle, platform.buttons);
    context.soundDevice.open(Handle);
}

void ScriptedMainWindow::present() {
    if (!created) return;
    if (context.frameImage.paletteChangeCount() != paletteCountSeen) {
        paletteCountSeen = context.frameImage.paletteChangeCount();
        ++rebuildCount;
    }
    if (!quit) paint();
}

// What the window's paint does: the frame 1:1, centred beside the bar, the buttons
// moved along when the image moved.
void ScriptedMainWindow::paint() {
    const FrameImage& image = context.frameImage;
    if (!image.grid.elements) return;
    ++presentCount;
    frameWidth = image.width();
    frameHeight = image.height();
    frame.assign(image.grid.elements, image.grid.elements + size_t(frameWidth) * size_t(frameHeight));
    const int32_t x = (clientW - frameWidth - bar.barWidth()) / 2;
    const int32_t y = (clientH - frameHeight) / 2;
    if (x != imageX || y != imageY) bar.moveAll(x, y);
    imageX = x;
    imageY = y;
}

void ScriptedMainWindow::pumpMessages() {
    ++pumps;
    std::vector<std::function<void()>> waiting;
    waiting.swap(events);
    for (std::function<void()>& event : waiting) event();
}

void ScriptedMainWindow::close() { quit = true; }

void ScriptedMainWindow::mouseMove(int32_t clientX, int32_t clientY, uint32_t held) {
    MouseDevice& mouse = context.mouse;
    if (held == LeftHeld) mouse.primaryDown = 1;
    else if (held == RightHeld) mouse.secondaryDown = 1;
    if (!created) return;
    mouse.x = uint16_t(clientX - imageX);
    mouse.y = uint16_t(clientY - imageY);
}

void ScriptedMainWindow::mouseMoveInFrame(int32_t frameX, int32_t frameY, uint32_t held) {
    mouseMove(frameX + imageX, frameY + imageY, held);
}

void ScriptedMainWindow::mouseDown(Button button) {
    (button == Button::Left ? context.mouse.primaryDown : context.mouse.secondaryDown) = 1;
}

void ScriptedMainWindow::mouseUp(Button button) {
    (button == Button::Left ? context.mouse.primaryDown : context.mouse.secondaryDown) = 0;
}

bool ScriptedMainWindow::chooseMenu(uint16_t commandId) {
    if (!created || !scriptedMenu) return false;
    const ScriptedMenu::Item* item = scriptedMenu->findCommand(commandId);
    if (!item || item->disabled) return false;
    command(0, commandId);
    return true;
}

bool ScriptedMainWindow::clickButton(int index) {
    if (index < 0) return false;
    int at = 0;
    for (DisplayObject* object = bar.first(); object; object = bar.next(), ++at) {
        if (at != index) continue;
        const WindowId handle = static_cast<BarButton*>(object)->windowHandle();
        return handle != 0 && platform.buttons.click(handle);
    }
    return false;
}

void ScriptedMainWindow::command(WindowId sender, uint16_t id) {
    if (!created) return;
    const int32_t fromBar = bar.commandFor(sender);
    postCommand(fromBar != 0 ? uint16_t(fromBar) : id);
}

void ScriptedMainWindow::setForeground(bool inFront) { platform.foreground.setForeground(inFront); }

void ScriptedMainWindow::setClientSize(int32_t width, int32_t height) {
    clientW = width;
    clientH = height;
}
