#include "platform/win32/Win32KeyState.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

namespace {
constexpr uint32_t CharacterBits = 0xFFFF;  // the UTF-16 unit; bit 31 flags a dead key
}

int16_t Win32KeyState::asyncKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

uint32_t Win32KeyState::unshiftedChar(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    return charFromMapped(MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_CHAR));
}

uint32_t Win32KeyState::charFromMapped(uint32_t mapped) {
    return Win32Text::toCp1252Char(mapped & CharacterBits);
}
