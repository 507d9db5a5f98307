#pragma once
#include <cstdint>

class LinuxKeyState;
typedef struct _GdkEventKey GdkEventKey;

// Feeds the main window's key presses and releases into the asynchronous key table.
// The keys the program reads by name (Enter, Backspace, Shift, Space, the arrows, F1)
// go by their key symbol; every other key by the character it types without modifiers
// in the keyboard's current layout group, together with the character the press itself
// typed with its modifiers (Shift, Caps Lock, AltGr).
class GtkKeyInput {
public:
    explicit GtkKeyInput(LinuxKeyState& table) : keys(table) {}

    void handle(const GdkEventKey* event);
    // The window lost the keyboard: no release will come for the keys now down.
    void focusLost();

    // The character the event's physical key types at level 0 of the event's group, as
    // a Unicode code point; 0 when it types none. Input tools that remap a spare key
    // for one character (on-screen keyboards, xdotool) may have put the key back by the
    // time the event is handled: then the key types what the event says it typed.
    static char32_t unshiftedCharacter(const GdkEventKey* event);
    // The character of the event, translated when it arrived, as a code point; 0 for none.
    static char32_t typedCharacter(const GdkEventKey* event);

private:
    LinuxKeyState& keys;
};
