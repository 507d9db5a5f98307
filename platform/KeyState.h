#pragma once
#include <cstdint>

// Asynchronous keyboard state by Windows virtual-key code: what the screens ask of keys
// held (Enter at start-up, F1, the arrows). What was typed comes as events
// (platform/InputEvents.h), not from here.
//
// asyncKeyState(k): non-zero when the key is down now or was pressed since the last
// read of that key; bit 0 set when it was pressed since the last read. Reading clears
// the pressed-since-last-read state of that key (bit 0), nothing else.
//
// unshiftedChar(k): the character the key types without modifiers, in the Windows
// Latin-1 code page (the low 8 bits of MapVirtualKeyA(k, 2)); 0 when the key types none.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual int16_t asyncKeyState(int virtualKey) = 0;
    virtual uint32_t unshiftedChar(int virtualKey) = 0;
};
