#pragma once
#include <cstdint>
#include <string>

class InputEvents;
class KeyTable;
typedef struct _GdkEventKey GdkEventKey;

// Feeds the main window's key presses and releases into the key table, which writes
// them on as input events. The keys the program reads by name (Enter, Backspace, Shift,
// Space, the arrows, F1) go by their key symbol; every other key by the character it
// types without modifiers in the keyboard's current layout group, together with the
// character the press itself typed with its modifiers (Shift, Caps Lock, AltGr).
// Ctrl+V and Shift+Insert paste: the clipboard's text, when it comes, goes in as text.
class GtkKeyInput {
public:
    GtkKeyInput(KeyTable& table, InputEvents& events) : keys(table), input(events) {}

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
    // InputEvent's modifier flags of the event's state: Ctrl, Alt (Mod1) and Meta or
    // Super are shortcuts; AltGr (Mod5, level 3) is not.
    static uint8_t modifiers(const GdkEventKey* event);
    // Whether the press asks to paste (Ctrl+V, Shift+Insert).
    static bool isPaste(const GdkEventKey* event);
    // UTF-8 text in the Windows Latin-1 code page, without the characters it lacks.
    static std::string toLatin1(const char* utf8);

private:
    static void pasteArrived(void* clipboard, const char* text, void* self);

    KeyTable& keys;
    InputEvents& input;
};
