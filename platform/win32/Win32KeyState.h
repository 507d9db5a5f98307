#pragma once
#include <cstdint>
#include <string>

#include "platform/KeyState.h"

class InputEvents;

// GetAsyncKeyState, and the unshifted character of a key from the active layout.
//
// The character comes from MapVirtualKeyW and is converted from UTF-16 to Windows
// Latin-1 here, not from MapVirtualKeyA: the A function converts through the system's
// ANSI code page, which on a system not set to 1252 would turn å, ä, ö into other bytes
// or '?'. Like the A function, letters report their upper-case form (Å is 0xC5), and
// the dead-key flag (bit 31) is dropped with everything above the low 8 bits.
//
// The characters of all 256 keys are kept for the thread's keyboard layout and mapped
// again whenever that layout differs from the one they were mapped for: the question
// screen asks for every key each step, and a lookup is far cheaper than the call.
//
// The key events come from the messages themselves: the main window's message pump
// shows every message it takes to noteMessage before translating it. A key-down or
// key-up message becomes a key event at once, with the modifiers of that moment
// (GetKeyState, which follows the messages); the character message that the layout
// makes of a key-down (Shift, Caps Lock, AltGr and dead keys applied) is given to that
// key's event while it waits for its step. Ctrl+V and Shift+Insert paste the
// clipboard's text as a text event. Keys that went to a modal dialog's own message loop
// are never shown here, so nothing typed in a dialog reaches the game.
//
// A keyboard hook of this thread notes each key message (in the main loop and in modal
// dialogs alike), for the kept reads below.
//
// Under Wine a key's state changes only by the X events of the window that has the
// keyboard, which Wine reads on the thread of that window, and each press and release
// becomes a message that this thread takes in its next pump or wait, where the hook
// sees it. So there, while the main window stays the foreground window, a key read
// as up (0: neither down nor pressed; mouse buttons aside) is answered as up again, without asking, until
// the hook has seen a key message, a message of a foreground change has reached the
// main window, or KeepUpMs have passed. The game reads seven keys each step, and each
// read was a look at the X connection. On Windows every read asks the system.
class Win32KeyState : public KeyState {
public:
    static constexpr uint32_t KeepUpMs = 250;

    // Key events go on to `events` (not owned; may be null in tests).
    explicit Win32KeyState(InputEvents* events = nullptr) : sink(events) {}
    Win32KeyState(const Win32KeyState&) = delete;
    Win32KeyState& operator=(const Win32KeyState&) = delete;
    ~Win32KeyState() override;

    int16_t asyncKeyState(int virtualKey) override;
    uint32_t unshiftedChar(int virtualKey) override;

    // One message as the pump took it (its number, wParam and lParam); only key and
    // character messages count.
    void noteMessage(uint32_t message, uintptr_t wParam, intptr_t lParam = 0);

    // The conversion of one MapVirtualKeyW result, apart for the tests.
    static uint32_t charFromMapped(uint32_t mapped);
    // The layout (an HKL) the kept characters belong to; 0 before the first lookup.
    uintptr_t mappedLayout() const { return layout; }

protected:
    // The thread's keyboard layout and one key's MapVirtualKeyW result; apart so the
    // tests can switch layouts where the system cannot.
    virtual uintptr_t currentLayout();
    virtual uint32_t mapKey(int virtualKey);
    // GetAsyncKeyState; apart so the tests can press keys the system never saw.
    virtual int16_t systemKeyState(int virtualKey);
    // The system's tick count; apart so the tests can move it.
    virtual uint32_t nowMs();
    // Whether a key is down by the messages taken so far (GetKeyState); apart so the
    // tests can hold modifiers.
    virtual bool heldByMessages(int virtualKey);
    // The clipboard's text in the Windows Latin-1 code page, without the characters it
    // lacks; empty when there is none.
    virtual std::string clipboardText();
    // Whether reads of keys found up are kept (under Wine, with the hook set).
    virtual bool keepsReads();
    // The hook is set at the first call; false when it could not be.
    bool hookSet();

private:
    struct KeptRead {
        bool up = false;  // read as 0 while the main window was the foreground window
        uint32_t keyMessages = 0;
        uint32_t foregroundChanges = 0;
        uint32_t at = 0;
    };

    void mapAll(uintptr_t currentLayout);
    void keyDown(int virtualKey, bool repeat);
    // The key's state from the system, or from the kept read.
    int16_t readKey(int virtualKey);

    uintptr_t layout = 0;
    uint8_t characters[256] = {};
    InputEvents* sink = nullptr;
    int lastKeyDown = 0;  // the key the next character message belongs to
    void* hook = nullptr;  // the HHOOK, set at the first kept read
    bool hookTried = false;
    KeptRead keptReads[256];
};
