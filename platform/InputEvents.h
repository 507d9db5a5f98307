#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One thing the user did, as the window's events reported it when it arrived.
struct InputEvent {
    enum class Kind : uint8_t { KeyDown, KeyUp, Text, PointerMove, PointerDown, PointerUp };
    enum class Button : uint8_t { Primary, Secondary };

    // Modifiers held when a key went down.
    static constexpr uint8_t ShiftHeld = 1;
    // Ctrl, Alt (not AltGr) or Meta: the key is a shortcut and types nothing.
    static constexpr uint8_t ShortcutHeld = 2;
    // The key was down already: the keyboard's repeat of a held key.
    static constexpr uint8_t Repeat = 4;

    Kind kind = Kind::KeyDown;
    // KeyDown, KeyUp: the Windows virtual-key code (platform/VirtualKeys.h).
    int32_t virtualKey = 0;
    // KeyDown: the key's character without modifiers (upper case, as MapVirtualKeyA(k, 2)
    // gives it) and the character the layout typed with the modifiers of that moment,
    // both in the Windows Latin-1 code page; 0 for none.
    uint8_t unshifted = 0;
    uint8_t typed = 0;
    uint8_t modifiers = 0;
    // Pointer events: the button, and the position in frame pixels in 16-bit arithmetic
    // as the window messages carry it (left of the frame wraps to a large value).
    Button button = Button::Primary;
    uint16_t x = 0;
    uint16_t y = 0;
    // Text: committed text (an input method's commit, a paste, an on-screen keyboard's
    // character) in the Windows Latin-1 code page; never text still being composed.
    std::string text;
};

// The input of the program, kept as a stream of events in the order they arrived. The
// backends write each event when it arrives (key tables, windows, the page); the game
// runner moves the events waiting into the step at the start of every step, and the
// devices and the question entry read that step's events. Owned by the platform
// backend; everything runs on the window's thread.
class InputEvents {
public:
    // Events kept waiting at most: a step that never comes (a window that is not
    // stepped) must not grow the queue without end. Past it, new events are dropped.
    static constexpr size_t MaxWaiting = 4096;

    void keyDown(int32_t virtualKey, uint8_t unshifted, uint8_t typed, uint8_t modifiers);
    void keyUp(int32_t virtualKey);
    // The character message that came after a key's down message (Windows): given to the
    // key's latest down event if that is still waiting. False when there is none.
    bool amendTyped(int32_t virtualKey, uint8_t typed);
    void text(const std::string& latin1Text);
    void pointerMove(uint16_t x, uint16_t y);
    void pointerDown(InputEvent::Button button, uint16_t x, uint16_t y);
    void pointerUp(InputEvent::Button button, uint16_t x, uint16_t y);

    // The runner, at the start of every step: the events waiting become the step's.
    void beginStep();
    const std::vector<InputEvent>& step() const { return current; }
    // What was done in a modal dialog or a message box belongs to it: the shell drops
    // the events waiting when one has closed.
    void discardWaiting() { waiting.clear(); }
    bool hasWaiting() const { return !waiting.empty(); }
    // Forgets everything, the pointer's state too.
    void clear();

    // The last pointer state written, for the window's own use and its tests.
    uint16_t pointerX() const { return lastX; }
    uint16_t pointerY() const { return lastY; }
    bool buttonHeld(InputEvent::Button button) const { return held[index(button)]; }

private:
    static size_t index(InputEvent::Button button) { return button == InputEvent::Button::Primary ? 0 : 1; }
    void add(InputEvent event);
    void pointer(InputEvent::Kind kind, InputEvent::Button button, uint16_t x, uint16_t y);

    std::vector<InputEvent> waiting;
    std::vector<InputEvent> current;
    uint16_t lastX = 0;
    uint16_t lastY = 0;
    bool held[2] = {};
};
