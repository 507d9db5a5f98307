#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/FrameView.h"
#include "platform/MainWindow.h"
#include "platform/InputEvents.h"
#include "platform/scripted/ScriptedMenuAccess.h"

class ScriptedPlatform;

// The main window of the scripted backend. It keeps the frame size, a menu in memory
// built from the menu definition, and the button bar's buttons made through the
// scripted native buttons. The input helpers write the pointer record and the pending
// command exactly as the Win32 window procedure does, either at once or,
// through `queue`, at the next pumpMessages. present counts the presented frames and
// keeps a copy of the latest one for tests and the replay tool.
class ScriptedMainWindow : public MainWindow {
public:
    // The id the window has once created; any non-zero value would do.
    static constexpr WindowId Handle = 0x5C0001;
    static constexpr int MenuResource = 128;
    // Flags of a pointer move, as the move message carries them (MK_LBUTTON, MK_RBUTTON).
    static constexpr uint32_t LeftHeld = 0x0001;
    static constexpr uint32_t RightHeld = 0x0002;
    enum class Button { Left, Right };

    ScriptedMainWindow(FrameSource& frame, InputEvents& input, ScriptedPlatform& platform);
    // Detaches the native buttons' click handler from this window.
    ~ScriptedMainWindow() override;

    void setMenu(int resourceId) override;
    void setIcon(int resourceId) override;
    void setFrameSize(int32_t width, int32_t height) override;
    void create() override;
    void present() override;
    // Runs the queued events in order, then returns.
    void pumpMessages() override;
    void close() override;
    WindowId window() const override { return created ? Handle : 0; }
    // The menu once setMenu(128) was called; null otherwise.
    MenuAccess* menu() override { return scriptedMenu.get(); }
    ScriptedMenuAccess* menuBar() { return scriptedMenu.get(); }

    // Pointer moved to (clientX, clientY) of the client area; `held` as the move
    // message's flags. Only the exact flag LeftHeld (or RightHeld) marks a button down.
    void mouseMove(int32_t clientX, int32_t clientY, uint32_t held = 0);
    // The same with a position in frame pixels.
    void mouseMoveInFrame(int32_t frameX, int32_t frameY, uint32_t held = 0);
    // A button went down or up where the pointer last was, as its message reports it.
    void mouseDown(Button button);
    void mouseUp(Button button);
    // A menu item chosen: posts its command. False (nothing posted) when the menu has no
    // enabled item with that id.
    bool chooseMenu(uint16_t commandId);
    // The i-th button of the bar (from 0) clicked through the native buttons. False
    // when there is no such button window.
    bool clickButton(int index);
    // The command message as the window procedure handles it: the bar's command for
    // the sender, else the low word of the message's id.
    void command(WindowId sender, uint16_t id);
    void setForeground(bool inFront);
    // Resizes the client area (full screen, a maximised window); the image is centred
    // in it at the next present, and the buttons follow.
    void setClientSize(int32_t width, int32_t height);
    // Runs `event` at the next pumpMessages, as a message waiting in the queue.
    void queue(std::function<void()> event) { events.push_back(std::move(event)); }

    int32_t presentedFrames() const { return presentCount; }
    // The frame image as it was at the latest present that painted; empty before.
    const std::vector<uint32_t>& latestFrame() const { return frame; }
    int32_t latestWidth() const { return frameWidth; }
    int32_t latestHeight() const { return frameHeight; }
    int iconResource() const { return icon; }
    int32_t clientWidth() const { return clientW; }
    int32_t clientHeight() const { return clientH; }
    int32_t imageOriginX() const { return imageX; }

private:
    void paint();

    FrameSource& source;
    InputEvents& pointer;
    ScriptedPlatform& platform;
    std::unique_ptr<ScriptedMenuAccess> scriptedMenu;
    std::vector<std::function<void()>> events;
    std::vector<uint32_t> frame;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t clientW = 0;
    int32_t clientH = 0;
    int32_t imageX = 0;
    int32_t imageY = 0;
    int32_t presentCount = 0;
    int icon = 0;
    bool created = false;
};
