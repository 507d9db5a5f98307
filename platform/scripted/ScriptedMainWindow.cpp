/*
 * Plays the main window without a real one: it copies frames from the source, passes scripted
 * mouse actions to the pointer input, and turns menu choices and bar clicks into posted commands.
 * Menu, icon and frame size are taken only before create(), which fixes the client size and hooks
 * up the buttons. After that, paint() centres the frame and stores its offset, which the mouse
 * methods use to convert between client and frame coordinates.
 */
#include "platform/scripted/ScriptedMainWindow.h"

#include "platform/scripted/ScriptedPlatform.h"
#include "platform/MenuDefinition.h"

ScriptedMainWindow::ScriptedMainWindow(FrameSource& frameSource, InputEvents& pointerInput,
                                       ScriptedPlatform& scripted)
    : source(frameSource), pointer(pointerInput), platform(scripted) {}

// The click handler holds `this`, so it must not outlive the window. A window that was never
// created installed none and leaves the platform's handler alone.
ScriptedMainWindow::~ScriptedMainWindow() {
    if (created) platform.buttons.onClick = nullptr;
}

// An id other than MenuResource leaves the window with no menu, and chooseMenu() then returns
// false.
void ScriptedMainWindow::setMenu(int resourceId) {
    if (created) return;
    scriptedMenu.reset();
    if (resourceId == MenuResource) scriptedMenu = std::make_unique<ScriptedMenuAccess>(mainMenuDefinition());
}

void ScriptedMainWindow::setIcon(int resourceId) {
    if (!created) icon = resourceId;
}

void ScriptedMainWindow::setFrameSize(int32_t width, int32_t height) {
    if (!created) source.resizeFrame(width, height);
}

void ScriptedMainWindow::create() {
    if (created) return;
    created = true;
    const FrameView view = source.frameView();
    clientW = view.width + barWidth();
    clientH = view.height;
    platform.buttons.onClick = [this](WindowId sender) { command(sender, 0); };
    createBarWindows(Handle, platform.buttons);
}

void ScriptedMainWindow::present() {
    if (!created) return;
    if (!quit) paint();
}

// What the window's paint does: the frame 1:1, centred beside the bar, the buttons
// moved along when the image moved.
void ScriptedMainWindow::paint() {
    const FrameView view = source.frameView();
    // Without pixels nothing is counted, and the last frame and offset stay as they were.
    if (!view.pixels) return;
    ++presentCount;
    frameWidth = view.width;
    frameHeight = view.height;
    // A copy, so the picture can still be examined after the source has drawn over its own buffer.
    frame.assign(view.pixels, view.pixels + size_t(frameWidth) * size_t(frameHeight));
    // The bar's width is taken off before centring: a client area 100 pixels wider than frame and
    // bar together gives x = 50.
    const int32_t x = (clientW - frameWidth - barWidth()) / 2;
    const int32_t y = (clientH - frameHeight) / 2;
    if (x != imageX || y != imageY) moveBar(x, y);
    imageX = x;
    imageY = y;
}

void ScriptedMainWindow::pumpMessages() {
    // Swapped out first, so an event that queues another does not change the list being walked;
    // the new one waits for the next pump.
    std::vector<std::function<void()>> waiting;
    waiting.swap(events);
    for (std::function<void()>& event : waiting) event();
}

void ScriptedMainWindow::close() { quit = true; }

void ScriptedMainWindow::mouseMove(int32_t clientX, int32_t clientY, uint32_t held) {
    // The offset is that of the latest paint. A point left of or above the image wraps in 16 bits:
    // client x 10 with the image at 50 gives 65496.
    const uint16_t x = created ? uint16_t(clientX - imageX) : pointer.pointerX();
    const uint16_t y = created ? uint16_t(clientY - imageY) : pointer.pointerY();
    // A move that says a button is held when no press was seen (one that went down
    // outside the window) holds it from here.
    if (held == LeftHeld && !pointer.buttonHeld(InputEvent::Button::Primary))
        pointer.pointerDown(InputEvent::Button::Primary, x, y);
    else if (held == RightHeld && !pointer.buttonHeld(InputEvent::Button::Secondary))
        pointer.pointerDown(InputEvent::Button::Secondary, x, y);
    // Before create() there is no image to measure from, so a held button is still noted at the
    // last known position but the move is dropped.
    if (!created) return;
    pointer.pointerMove(x, y);
}

void ScriptedMainWindow::mouseMoveInFrame(int32_t frameX, int32_t frameY, uint32_t held) {
    mouseMove(frameX + imageX, frameY + imageY, held);
}

void ScriptedMainWindow::mouseDown(Button button) {
    pointer.pointerDown(button == Button::Left ? InputEvent::Button::Primary : InputEvent::Button::Secondary,
                        pointer.pointerX(), pointer.pointerY());
}

void ScriptedMainWindow::mouseUp(Button button) {
    pointer.pointerUp(button == Button::Left ? InputEvent::Button::Primary : InputEvent::Button::Secondary,
                      pointer.pointerX(), pointer.pointerY());
}

bool ScriptedMainWindow::chooseMenu(uint16_t commandId) {
    if (!created || !scriptedMenu) return false;
    const ScriptedMenuAccess::Item* item = scriptedMenu->findCommand(commandId);
    if (!item || item->disabled) return false;
    command(0, commandId);
    return true;
}

bool ScriptedMainWindow::clickButton(int index) {
    if (index < 0 || !bar || index >= bar->buttonCount()) return false;
    const WindowId handle = bar->buttonWindow(index);
    return handle != 0 && platform.buttons.click(handle);
}

// A bar button's own command wins over `id`; the id counts only when the sender maps to 0, as for
// a menu choice.
void ScriptedMainWindow::command(WindowId sender, uint16_t id) {
    if (!created) return;
    const int32_t fromBar = barCommandFor(sender);
    postCommand(fromBar != 0 ? uint16_t(fromBar) : id);
}

void ScriptedMainWindow::setForeground(bool inFront) { platform.foreground.setForeground(inFront); }

// Only stores the size; the image and bar move at the next paint, and mouse positions use the old
// offset until then.
void ScriptedMainWindow::setClientSize(int32_t width, int32_t height) {
    clientW = width;
    clientH = height;
}
