#pragma once
#include <cstdint>

#include "platform/linux/LinuxKeyState.h"

// The page's key events into the asynchronous key table. The table is the one the Linux
// window feeds (plain C++): keys the program reads by name (Enter, Backspace, Shift,
// Space, the arrows, F1) by their DOM key name; every other key by the character the
// event's own key types, so any layout types right. A key whose event carries a shifted
// character types the character of the same key without Shift: the one seen from it
// before, else a letter's lower case, else the question entry's Shift pair of it.
class WebKeyInput {
public:
    enum class Edge { Press, Release };

    explicit WebKeyInput(LinuxKeyState& table) : keys(table) {}

    // `physicalKey` names the key for the life of the page (from the DOM `code`);
    // `domKey` is the DOM `key`; `shift` whether Shift was held. False when the key does
    // nothing here (the page then leaves the event to the browser).
    bool handle(Edge edge, uint32_t physicalKey, const char* domKeyUtf8, bool shift);
    // One character typed through the on-screen keyboard's text field: pressed and
    // released at once, with Shift around it when it needs Shift.
    void typeCharacter(char32_t character);
    // The on-screen keyboard's characters are all in: Shift goes up (it stays down from
    // one character to the next, so the step that reads a character sees it).
    void typingDone();
    // The page lost the keyboard: no release will come for the keys now down.
    void focusLost() { keys.focusLost(); shiftHeld = false; }

    // The GTK name of a DOM key name the program reads by name; null for others.
    static const char* namedKey(const char* domKey);
    // The unshifted character (Latin-1) of a character typed with Shift; 0 for none.
    static uint8_t unshiftedOf(char32_t shifted);

private:
    void syncShift(bool shift);

    LinuxKeyState& keys;
    bool shiftHeld = false;
    // Characters each physical key typed without Shift, by hashed key.
    static constexpr int Slots = 256;
    uint32_t slotKey[Slots] = {};
    char32_t slotCharacter[Slots] = {};
};
