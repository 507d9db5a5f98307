/*
 * Answers questions about the machine and the program straight from system calls, keeping no state
 * between them.
 */
#include "platform/win32/Win32SystemFacts.h"

#include <windows.h>

#include "platform/win32/Win32Text.h"

namespace {
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
constexpr DWORD LongPathCapacity = 32768;
}  // namespace

OsVersion Win32SystemFacts::osVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    bool known = false;
    // ntdll.dll is already loaded in the process, and this call adds no reference, so there is
    // nothing to free.
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
        auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
        // RtlGetVersion returns an NTSTATUS, where 0 is success, the opposite of GetVersionExW's
        // BOOL below.
        known = rtlGetVersion && rtlGetVersion(&info) == 0;
    }
    if (!known) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        known = GetVersionExW(&info) != 0;
#pragma GCC diagnostic pop
    }
    OsVersion version;
    if (known) {
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
    }
    return version;
}

uint32_t Win32SystemFacts::processorType() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwProcessorType;
}

std::string Win32SystemFacts::executablePath() {
    std::wstring path(LongPathCapacity, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), LongPathCapacity);
    // A length equal to the capacity means the path was cut, so it is given up for an empty string
    // instead of returned incomplete.
    if (length == 0 || length >= LongPathCapacity) return {};
    return Win32Text::toCp1252(path.c_str(), length);
}
