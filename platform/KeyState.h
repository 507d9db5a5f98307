#pragma once
#include <cstdint>

// Asynchronous keyboard state by Windows virtual-key code.
//
// asyncKeyState(k): non-zero when the key is down now or was pressed since the last
// read of that key; bit 0 set when it was pressed since the last read. Reading clears
// the pressed-since-last-read state of that key (bit 0), nothing else.
//
// unshiftedChar(k): the character the key types without modifiers, in the Windows
// Latin-1 code page (the low 8 bits of MapVirtualKeyA(k, 2)); 0 when the key types none.
//
// typedChar(k): the character the key typed when its latest press arrived, with the
// modifiers held at that moment (Shift, Caps Lock, AltGr) and the layout as it was then,
// in the Windows Latin-1 code page. It belongs to the pressed-since-last-read state:
// reading the key with asyncKeyState forgets it, so it is looked at first. 0 when no
// press has arrived since that read, when the press typed no character or one outside
// the code page, or when the backend does not see characters; readers then fall back
// on unshiftedChar and the Shift key.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual int16_t asyncKeyState(int virtualKey) = 0;
    virtual uint32_t unshiftedChar(int virtualKey) = 0;
    virtual uint32_t typedChar(int /*virtualKey*/) { return 0; }
    virtual uint32_t pressOrder(int /*virtualKey*/) { return 0; }
    // False only when no key can have been pressed since the previous call, so that no
    // key's pressed-since-last-read bit can be set: a scan of every key would find
    // nothing and may be left out. A backend that cannot tell answers true.
    virtual bool pressesPossible() { return true; }
};
