#include "platform/win32/Win32KeyState.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

namespace {
constexpr uint32_t CharacterBits = 0xFFFF;     // the UTF-16 unit; bit 31 flags a dead key
constexpr LPARAM KeyUpFlag = LPARAM(1) << 31;  // transition state: 1 for a key release

// Written by the hook, read and cleared by pressesPossible, both on the window's thread.
bool keyDownSeen = true;

LRESULT CALLBACK noteKeyDown(int code, WPARAM key, LPARAM flags) {
    if (code >= 0 && (flags & KeyUpFlag) == 0) keyDownSeen = true;
    return CallNextHookEx(nullptr, code, key, flags);
}
}  // namespace

Win32KeyState::~Win32KeyState() {
    if (hook) UnhookWindowsHookEx(static_cast<HHOOK>(hook));
}

bool Win32KeyState::pressesPossible() {
    if (!hookTried) {
        hookTried = true;
        hook = SetWindowsHookExW(WH_KEYBOARD, noteKeyDown, nullptr, GetCurrentThreadId());
        keyDownSeen = true;
    }
    if (!hook) return true;
    const bool seen = keyDownSeen;
    keyDownSeen = false;
    return seen;
}

int16_t Win32KeyState::asyncKeyState(int virtualKey) {
    int16_t state = systemKeyState(virtualKey);
    if (virtualKey <= 0 || virtualKey > 0xFF) return state;
    const uint8_t c = messagesShown ? unshiftedChar(virtualKey) : 0;
    if (c > ' ' && c != 0x7F) {
        const bool pressed = (state & 1) != 0 || pressWaiting[virtualKey];
        if (pressed && !downMessage[virtualKey]) {
            pressWaiting[virtualKey] = true;  // reported once its message has come
            return int16_t(state & ~1);
        }
        pressWaiting[virtualKey] = false;
        if (pressed) state = int16_t(state | 1);
    }
    downMessage[virtualKey] = false;
    typedCharacters[virtualKey] = 0;
    pressOrders[virtualKey] = 0;
    return state;
}

int16_t Win32KeyState::systemKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

uint32_t Win32KeyState::pressOrder(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    return pressOrders[virtualKey];
}

uint32_t Win32KeyState::typedChar(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    return typedCharacters[virtualKey];
}

void Win32KeyState::noteMessage(uint32_t message, uintptr_t wParam) {
    messagesShown = true;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        lastKeyDown = int(wParam & 0xFF);
        typedCharacters[lastKeyDown] = 0;  // until its character message, if any, comes
        downMessage[lastKeyDown] = true;
        pressOrders[lastKeyDown] = ++keyDownsShown;
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Control characters (Enter, Backspace, Ctrl with a letter) type nothing here; a
        // dead key's own character followed by the next one leaves the latter.
        if (lastKeyDown != 0 && wParam >= 0x20)
            typedCharacters[lastKeyDown] = Win32Text::toCp1252Char(uint32_t(wParam & CharacterBits));
        break;
    default:
        break;
    }
}

uint32_t Win32KeyState::unshiftedChar(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    const uintptr_t current = currentLayout();
    if (current != layout || layout == 0) mapAll(current);
    return characters[virtualKey];
}

void Win32KeyState::mapAll(uintptr_t currentLayout) {
    characters[0] = 0;
    for (UINT key = 1; key <= 0xFF; ++key) characters[key] = uint8_t(charFromMapped(mapKey(int(key))));
    layout = currentLayout;
}

// Reads the thread's own state: no trip to the server.
uintptr_t Win32KeyState::currentLayout() { return reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)); }

uint32_t Win32KeyState::mapKey(int virtualKey) { return MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_CHAR); }

uint32_t Win32KeyState::charFromMapped(uint32_t mapped) {
    return Win32Text::toCp1252Char(mapped & CharacterBits);
}
