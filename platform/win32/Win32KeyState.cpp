#include "platform/win32/Win32KeyState.h"

#include <windows.h>

#include "platform/Foreground.h"
#include "platform/InputEvents.h"
#include "platform/Services.h"
#include "platform/win32/Win32Foreground.h"
#include "platform/win32/Win32Text.h"

namespace {
constexpr uint32_t CharacterBits = 0xFFFF;     // the UTF-16 unit; bit 31 flags a dead key
constexpr int FirstKeyboardKey = 8;            // VK_BACK; 1 to 6 are mouse buttons

constexpr LPARAM WasDownFlag = LPARAM(1) << 30;  // previous key state: a repeat

// Every key message the hook was shown, presses and releases; on the window's thread.
uint32_t keyMessagesSeen = 0;

LRESULT CALLBACK noteKeyMessage(int code, WPARAM key, LPARAM flags) {
    if (code >= 0) ++keyMessagesSeen;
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
    }
    return hook != nullptr;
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
    const int16_t state = readKey(virtualKey);
    // The focus is asked only for a key that is down: an idle step asks nothing of it.
    if (state != 0 && virtualKey >= FirstKeyboardKey && aButtonHasTheFocus()) return 0;
    return state;
}

int16_t Win32KeyState::systemKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

uint32_t Win32KeyState::nowMs() { return GetTickCount(); }

bool Win32KeyState::heldByMessages(int virtualKey) { return GetKeyState(virtualKey) < 0; }

std::string Win32KeyState::clipboardText() {
    std::string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Bounded: a clipboard of megabytes is cut long before the question's 42.
            constexpr size_t MaxUnits = 4096;
            const size_t bytes = GlobalSize(data);
            const size_t units = bytes / sizeof(wchar_t) < MaxUnits ? bytes / sizeof(wchar_t) : MaxUnits;
            for (size_t i = 0; i < units && wide[i] != 0; ++i) {
                const uint8_t c = Win32Text::toCp1252Char(uint32_t(wide[i]));
                if (c != 0) text.push_back(char(c));
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void Win32KeyState::keyDown(int virtualKey, bool repeat) {
    const bool shift = heldByMessages(VK_SHIFT);
    const bool control = heldByMessages(VK_CONTROL);
    const bool alt = heldByMessages(VK_MENU);
    const bool windows = heldByMessages(VK_LWIN) || heldByMessages(VK_RWIN);
    // AltGr comes as Ctrl and Alt together: it types what its character message says,
    // and nothing without one.
    const bool altGr = control && alt;
    uint8_t modifiers = shift ? InputEvent::ShiftHeld : 0;
    if ((control || alt || windows) && !altGr) modifiers |= InputEvent::ShortcutHeld;
    if (repeat) modifiers |= InputEvent::Repeat;
    const uint8_t unshifted = altGr ? 0 : uint8_t(unshiftedChar(virtualKey));
    sink->keyDown(virtualKey, unshifted, 0, modifiers);
    const bool paste = !repeat && ((virtualKey == 'V' && control && !alt && !shift) ||
                                   (virtualKey == VK_INSERT && shift && !control && !alt));
    if (paste) sink->text(clipboardText());
}

void Win32KeyState::noteMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const int key = int(wParam & 0xFF);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (aButtonHasTheFocus()) {
            lastKeyDown = 0;  // the button's key, and its character too
            break;
        }
        lastKeyDown = key;
        if (sink) keyDown(key, (lParam & WasDownFlag) != 0);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (sink) sink->keyUp(key);
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        // Control characters (Enter, Backspace, Ctrl with a letter) type nothing here; a
        // dead key's own character followed by the next one leaves the latter.
        if (!sink || lastKeyDown == 0 || wParam < 0x20) break;
        if (lastKeyDown == VK_PROCESSKEY) {
            // An input method's commit: its characters come after the one key-down of
            // the input method, each a character of committed text.
            if (const uint8_t c = Win32Text::toCp1252Char(uint32_t(wParam & CharacterBits)))
                sink->text(std::string(1, char(c)));
        } else {
            sink->amendTyped(lastKeyDown, Win32Text::toCp1252Char(uint32_t(wParam & CharacterBits)));
        }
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
