#include "platform/win32/Win32Browser.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/Win32Text.h"

namespace {

// ShellExecute reports success with a value greater than 32.
constexpr INT_PTR ShellExecuteErrorLimit = 32;

bool shellOpen(const wchar_t* file, const wchar_t* parameters) {
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file, parameters, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > ShellExecuteErrorLimit;
}

}  // namespace

bool Win32Browser::openUrl(const char* url) {
    if (!url || !*url) return false;
    std::wstring address = Win32Text::toWide(url);
    if (shellOpen(address.c_str(), nullptr)) return true;
    // The fall-backs get the address as their one argument, quoted so that it stays
    // one argument; a quote inside it is escaped as a URL would have it.
    std::wstring quoted = L"\"";
    for (wchar_t c : address) quoted += c == L'"' ? std::wstring(L"%22") : std::wstring(1, c);
    quoted += L"\"";
    if (shellOpen(L"netscape", quoted.c_str())) return true;
    return shellOpen(L"iexplore", quoted.c_str());
}
