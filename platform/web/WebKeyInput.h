#pragma once
#include <cstdint>
#include <deque>

#include "platform/KeyState.h"
#include "platform/KeyTable.h"

// The key table as the program reads it. It counts the reads of Shift: the question
// entry reads Shift once in every key scan, so a new count means a scan has taken the
// characters pressed before it.
class WebKeyState : public KeyState {
public:
    explicit WebKeyState(KeyTable& table) : keys(table) {}
    int16_t asyncKeyState(int virtualKey) override;
    uint32_t unshiftedChar(int virtualKey) override { return keys.unshiftedChar(virtualKey); }
    uint32_t typedChar(int virtualKey) override { return keys.typedChar(virtualKey); }
    uint32_t pressOrder(int virtualKey) override { return keys.pressOrder(virtualKey); }
    bool pressesPossible() override { return keys.pressesPossible(); }
    uint32_t scans() const { return shiftReads; }

private:
    KeyTable& keys;
    uint32_t shiftReads = 0;
};

// The page's key events into the asynchronous key table. The table is the one the Linux
// window feeds (plain C++): keys the program reads by name (Enter, Backspace, Shift,
// Space, the arrows, F1) by their DOM key name; every other key by the character the
// event's own key types, so any layout types right. A key whose event carries a shifted
// character has as its unshifted one the character seen from it before, else a letter's
// lower case; otherwise the table goes by what the press typed.
//
// Shift let go before a key scan took a shifted character (a quick typist) stays down
// until one has, so the scan types the capital. Text from the on-screen keyboard's field
// goes in one character a scan, capitals with Shift.
class WebKeyInput {
public:
    enum class Edge { Press, Release };

    WebKeyInput(KeyTable& table, const WebKeyState& reader) : keys(table), reads(reader) {}

    // `physicalKey` names the key for the life of the page (from the DOM `code`);
    // `domKey` is the DOM `key`; `shift` whether Shift was held. False when the key does
    // nothing here (the page then leaves the event to the browser).
    bool handle(Edge edge, uint32_t physicalKey, const char* domKeyUtf8, bool shift);
    // A character typed through the on-screen keyboard's text field (8 for Backspace).
    void typeCharacter(char32_t character);
    // The page lost the keyboard: no release will come for the keys now down.
    void focusLost();
    // Between passes: a held-back Shift release lands, the next typed character goes in.
    void settle();

    // The GTK name of a DOM key name the program reads by name; null for others.
    static const char* namedKey(const char* domKey);

private:
    void pressShift();
    void releaseShift();
    void noteShiftedPress();
    void feed(char32_t character);

    KeyTable& keys;
    const WebKeyState& reads;
    bool shiftHeld = false;
    bool shiftReleaseHeld = false;
    bool shiftedPressUnread = false;
    uint32_t scansAtShiftedPress = 0;
    std::deque<char32_t> typed;
    bool typedWaiting = false;
    uint32_t scansAtFeed = 0;
    // Characters each physical key typed without Shift, by hashed key.
    static constexpr int Slots = 256;
    uint32_t slotKey[Slots] = {};
    char32_t slotCharacter[Slots] = {};
};
