#pragma once
#include <cstdint>

#include "platform/KeyState.h"

class InputEvents;

// Scripted keyboard with the asynchronous key-state rules of the platform: a key reads
// non-zero while it is down or when it was pressed since its last read, bit 0 tells the
// latter, and reading a key clears its bit 0. Tests press and release keys between
// reads; each press and release also goes to the input events, as a window writes them,
// with Shift, Ctrl and Alt as the scripted keys hold them. The character map defaults
// to a Swedish layout.
class ScriptedKeyState : public KeyState {
public:
    static constexpr int KeyCount = 256;
    static constexpr int16_t DownBit = int16_t(0x8000);
    static constexpr int16_t PressedBit = 0x0001;

    // Presses and releases go on to `events` (not owned; may be null).
    explicit ScriptedKeyState(InputEvents* events = nullptr);

    int16_t asyncKeyState(int virtualKey) override;
    uint32_t unshiftedChar(int virtualKey) override;

    // A press of a key that is up sets its pressed-since-last-read state, and the
    // character the layout typed with it (0: none seen, as a backend that sees no
    // characters reports); pressing a key that is already down changes nothing.
    void press(int virtualKey, uint32_t typed = 0);
    void release(int virtualKey);
    // Press and release between two reads: the next read reports only bit 0.
    void tap(int virtualKey, uint32_t typed = 0);
    void releaseAll();
    bool isDown(int virtualKey) const;
    // How often the key has been read since construction.
    uint32_t readCount(int virtualKey) const;

    // The map behind unshiftedChar: the full MapVirtualKeyA(k, 2) result.
    void setChar(int virtualKey, uint32_t character);
    void clearCharMap();
    void useSwedishLayout();

private:
    static bool inRange(int virtualKey) { return virtualKey >= 0 && virtualKey < KeyCount; }

    uint8_t modifiers() const;

    bool down[KeyCount] = {};
    bool pressedSinceRead[KeyCount] = {};
    uint32_t reads[KeyCount] = {};
    uint32_t charMap[KeyCount] = {};
    InputEvents* events = nullptr;
};
