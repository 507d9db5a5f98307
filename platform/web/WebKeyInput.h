#pragma once
#include <cstdint>

class InputEvents;
class KeyTable;

// The page's key events into the key table, which writes them on as input events. Keys
// the program reads by name (Enter, Backspace, Shift, Space, the arrows, F1) go by their
// DOM key name; every other key by the character the event's own key types, so any
// layout types right. A key whose event carries a shifted character has as its unshifted
// one the character seen from it before, else a letter's lower case; otherwise the table
// goes by what the press typed.
//
// Committed text (an input method's commit, the on-screen keyboard's field, a paste)
// goes in as one text event per commit; text still being composed never does.
class WebKeyInput {
public:
    enum class Edge { Press, Release };
    // The page's modifier bits of a key event.
    static constexpr int ShiftBit = 1;
    static constexpr int ShortcutBit = 2;  // Ctrl, Alt (not AltGr) or Meta

    WebKeyInput(KeyTable& table, InputEvents& events) : keys(table), input(events) {}

    // `physicalKey` names the key for the life of the page (from the DOM `code`);
    // `domKey` is the DOM `key`; `modifiers` the bits above. False when the key does
    // nothing here (the page then leaves the event to the browser).
    bool handle(Edge edge, uint32_t physicalKey, const char* domKeyUtf8, int modifiers);
    // Committed text, UTF-8.
    void text(const char* utf8);
    // Backspace (8) or Enter (13) from the on-screen keyboard's field: a key press.
    void controlKey(char32_t character);
    // The page lost the keyboard: no release will come for the keys now down.
    void focusLost();

    // The GTK name of a DOM key name the program reads by name; null for others.
    static const char* namedKey(const char* domKey);

private:
    KeyTable& keys;
    InputEvents& input;
    // Characters each physical key typed without Shift, by hashed key.
    static constexpr int Slots = 256;
    uint32_t slotKey[Slots] = {};
    char32_t slotCharacter[Slots] = {};
};
