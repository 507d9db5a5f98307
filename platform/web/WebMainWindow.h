#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FrameView.h"
#include "platform/MainWindow.h"
#include "platform/InputEvents.h"
#include "platform/web/WebMenuAccess.h"

class WebNativeButtons;

// The main window of the web program: the page itself. The frame goes onto a canvas of
// the frame's size, which the page scales by whole multiples of device pixels; the menu
// bar and the button column are HTML. Pointer events (mouse, touch, pen) write the
// pointer record as the desktop windows' event handlers do, in frame pixels. Menu and
// button choices become the pending command.
class WebMainWindow : public MainWindow {
public:
    // The id the page window has once created.
    static constexpr WindowId Handle = 0x3EB0001;
    static constexpr int MenuResource = 128;
    enum class PointerButton { Primary, Secondary };

    WebMainWindow(FrameSource& frame, InputEvents& pointer, const char* title, WebNativeButtons& buttons);
    ~WebMainWindow() override;

    void setMenu(int resourceId) override;
    void setIcon(int resourceId) override;
    void setFrameSize(int32_t width, int32_t height) override;
    void create() override;
    // Puts what a step changed of the frame since the last put onto the canvas.
    void present() override;
    // Page events arrive between passes through the calls below; the pump lets go of a
    // Shift release held back for a key scan.
    void pumpMessages() override;
    void close() override { quit = true; }
    WindowId window() const override { return created ? Handle : 0; }
    MenuAccess* menu() override { return menuAccess.get(); }

    // From the page, in frame pixels.
    void pointerMoved(int32_t frameX, int32_t frameY);
    // A button's press or release at its own position.
    void pointerButton(PointerButton button, bool down, int32_t frameX, int32_t frameY);
    // A menu item was chosen; ignored unless the menu offers it.
    void menuChosen(uint16_t commandId);

    int32_t framesPut() const { return puts; }

private:
    FrameSource& source;
    InputEvents& pointer;
    const char* title;
    WebNativeButtons& natives;
    std::unique_ptr<WebMenuAccess> menuAccess;
    std::vector<uint8_t> rgba;    // the canvas's pixels as last put
    std::vector<uint32_t> shown;  // the same in the frame's own form
    uint32_t serialPut = 0;
    bool everPut = false;
    bool created = false;
    int menuResource = 0;
    int32_t puts = 0;
};
