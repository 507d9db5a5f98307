#pragma once
#include "platform/KeyState.h"

// GetAsyncKeyState, and the unshifted character of a key from the active layout.
//
// The character comes from MapVirtualKeyW and is converted from UTF-16 to Windows
// Latin-1 here, not from MapVirtualKeyA: the A function converts through the system's
// ANSI code page, which on a system not set to 1252 would turn å, ä, ö into other bytes
// or '?'. Like the A function, letters report their upper-case form (Å is 0xC5), and
// the dead-key flag (bit 31) is dropped with everything above the low 8 bits.
class Win32KeyState : public KeyState {
public:
    int16_t asyncKeyState(int virtualKey) override;
    uint32_t unshiftedChar(int virtualKey) override;

    // The conversion of one MapVirtualKeyW result, apart for the tests.
    static uint32_t charFromMapped(uint32_t mapped);
};
