#include "platform/win32/Win32KeyState.h"

#include <windows.h>

#include "platform/Foreground.h"
#include "platform/Services.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32Text.h"

namespace {
constexpr uint32_t CharacterBits = 0xFFFF;     // the UTF-16 unit; bit 31 flags a dead key
constexpr LPARAM KeyUpFlag = LPARAM(1) << 31;  // transition state: 1 for a key release
constexpr int FirstKeyboardKey = 8;            // VK_BACK; 1 to 6 are mouse buttons

// Written by the hook, read and cleared by pressesPossible, both on the window's thread.
bool keyDownSeen = true;
// Every key message the hook was shown, presses and releases; on the same thread.
uint32_t keyMessagesSeen = 0;

LRESULT CALLBACK noteKeyMessage(int code, WPARAM key, LPARAM flags) {
    if (code >= 0) {
        ++keyMessagesSeen;
        if ((flags & KeyUpFlag) == 0) keyDownSeen = true;
    }
    return CallNextHookEx(nullptr, code, key, flags);
}

bool runsUnderWine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}
}  // namespace

Win32KeyState::~Win32KeyState() {
    if (hook) UnhookWindowsHookEx(static_cast<HHOOK>(hook));
}

bool Win32KeyState::hookSet() {
    if (!hookTried) {
        hookTried = true;
        hook = SetWindowsHookExW(WH_KEYBOARD, noteKeyMessage, nullptr, GetCurrentThreadId());
        keyDownSeen = true;
    }
    return hook != nullptr;
}

bool Win32KeyState::pressesPossible() {
    if (!hookSet()) return true;
    const bool seen = keyDownSeen;
    keyDownSeen = false;
    return seen;
}

bool Win32KeyState::keepsReads() {
    static const bool keeps = runsUnderWine();
    return keeps && hookSet();
}

int16_t Win32KeyState::readKey(int virtualKey) {
    // The codes below 8 are the mouse buttons, which no key message announces.
    if (virtualKey < FirstKeyboardKey || virtualKey > 0xFF || !keepsReads())
        return systemKeyState(virtualKey);
    Foreground* foreground = services().foreground;
    const uint32_t now = nowMs();
    KeptRead& kept = keptReads[virtualKey];
    if (kept.up && kept.keyMessages == keyMessagesSeen &&
        kept.foregroundChanges == Win32Foreground::foregroundChangesSoFar() && now - kept.at < KeepUpMs &&
        foreground && foreground->mainWindowIsForeground())
        return 0;
    const int16_t state = systemKeyState(virtualKey);
    kept.up = state == 0 && foreground && foreground->mainWindowIsForeground();
    kept.keyMessages = keyMessagesSeen;
    kept.foregroundChanges = Win32Foreground::foregroundChangesSoFar();
    kept.at = now;
    return state;
}

namespace {
// A key pressed while one of the window's buttons has the keyboard focus is that
// button's (Enter or Space presses it, Tab moves on), not the game's.
bool aButtonHasTheFocus() {
    HWND focus = GetFocus();
    if (!focus || !(GetWindowLongPtrW(focus, GWL_STYLE) & WS_CHILD)) return false;
    wchar_t className[8] = {};
    return GetClassNameW(focus, className, 8) > 0 && lstrcmpiW(className, L"Button") == 0;
}
}  // namespace

int16_t Win32KeyState::asyncKeyState(int virtualKey) {
    if (virtualKey >= FirstKeyboardKey && aButtonHasTheFocus()) return 0;
    int16_t state = readKey(virtualKey);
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

uint32_t Win32KeyState::nowMs() { return GetTickCount(); }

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
