#pragma once
#include <array>
#include <cstdint>
#include <map>

#include "platform/KeyState.h"

class InputEvents;

// The key table of the backends that see key events with characters (GTK, the web
// page): the keyboard state the core polls, kept from the main window's key events in
// the Windows form (down now, and pressed since the last read of that key), and each
// press and release written on as it arrives to the input events, with the virtual key
// and the characters below.
//
// Keys that type a character get the virtual key a Swedish, Danish or Norwegian Windows
// layout gives that character (letters and digits the same on every layout), so the
// question entry reads å, ä, ö, æ, ø and its punctuation on those layouts and letters
// on any layout; keys of other characters get spare virtual keys. unshiftedChar
// answers, for every key seen, the character it last typed without modifiers (upper
// case, Latin-1), as MapVirtualKeyA(k, 2) does on Windows.
//
// The window feeds it: characterKey for a key that types a character (the hardware
// keycode's unshifted character, level 0, of the active layout, and the character of
// the event itself), namedKey for Return, BackSpace, Shift, space, the arrows and F1,
// and focusLost when the window loses the keyboard focus, which lets go of every key.
class KeyTable : public KeyState {
public:
    enum class Edge { Press, Release };

    // Presses and releases go on to `events` (not owned; may be null in tests).
    explicit KeyTable(InputEvents* events = nullptr);

    // `typed` is what the press typed with its modifiers (0: nothing); a key whose
    // unshifted character is unknown goes by it. `modifiers` are InputEvent's flags of
    // the moment. False when neither character has a virtual key here; the event is
    // then ignored.
    bool characterKey(uint32_t keycode, char32_t unshifted, char32_t typed, Edge edge, uint8_t modifiers = 0);
    // `keysymName` as GDK names it ("Return", "Shift_L", "space", "Left", "F1", ...).
    // False when the name has no virtual key here.
    bool namedKey(uint32_t keycode, const char* keysymName, Edge edge, uint8_t modifiers = 0);
    // The window lost the keyboard: every key held goes up.
    void focusLost();

    int16_t asyncKeyState(int virtualKey) override;
    uint32_t unshiftedChar(int virtualKey) override;

    // The virtual key a Swedish/Danish/Norwegian Windows layout gives this (upper-case
    // Latin-1) character; 0 for none.
    static int preferredVirtualKey(uint8_t upperChar);
    static int virtualKeyForName(const char* keysymName);

private:
    static constexpr int KeyCount = 256;
    // No physical key has given the character of this slot yet.
    static constexpr uint32_t NoKeycode = 0xFFFFFFFFu;

    int assign(uint32_t keycode, uint8_t upperChar);
    void press(uint32_t keycode, int virtualKey, uint8_t typed, uint8_t modifiers);
    void release(uint32_t keycode);
    bool isDown(int virtualKey) const;

    std::array<bool, KeyCount> pressed = {};
    std::array<uint8_t, KeyCount> characters = {};
    std::array<uint32_t, KeyCount> characterKeycode = {};
    // The keys held now: hardware keycode to the virtual key it was pressed as, so the
    // release matches the press even if the layout changed in between.
    std::map<uint32_t, int> held;
    InputEvents* events = nullptr;
};
