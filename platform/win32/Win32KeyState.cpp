#include "platform/win32/Win32KeyState.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

namespace {
constexpr uint32_t CharacterBits = 0xFFFF;  // the UTF-16 unit; bit 31 flags a dead key
}

int16_t Win32KeyState::asyncKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

uint32_t Win32KeyState::unshiftedChar(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    const uintptr_t current = currentLayout();
    if (current != layout || layout == 0) mapAll(current);
    return characters[virtualKey];
}

void Win32KeyState::mapAll(uintptr_t currentLayout) {
    characters[0] = 0;
    for (UINT key = 1; key <= 0xFF; ++key)
        characters[key] = uint8_t(charFromMapped(mapKey(int(key))));
    layout = currentLayout;
}

// Reads the thread's own state: no trip to the server.
uintptr_t Win32KeyState::currentLayout() { return reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)); }

uint32_t Win32KeyState::mapKey(int virtualKey) { return MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_CHAR); }

uint32_t Win32KeyState::charFromMapped(uint32_t mapped) {
    return Win32Text::toCp1252Char(mapped & CharacterBits);
}
