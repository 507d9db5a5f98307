#include "platform/win32/Win32WinInet.h"

#include <windows.h>

#include <cstring>

namespace {
// The WinINet declarations used here, so no WinINet header or import library is needed.
using HINTERNET = void*;
using InternetOpenAFn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using InternetConnectAFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, WORD, LPCSTR, LPCSTR, DWORD, DWORD, DWORD_PTR);
using InternetReadFileFn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using InternetGetLastResponseInfoAFn = BOOL(WINAPI*)(LPDWORD, LPSTR, LPDWORD);
using HttpOpenRequestAFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD, DWORD_PTR);
using HttpSendRequestAFn = BOOL(WINAPI*)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
using InternetCloseHandleFn = BOOL(WINAPI*)(HINTERNET);
using InternetCanonicalizeUrlAFn = BOOL(WINAPI*)(LPCSTR, LPSTR, LPDWORD, DWORD);
using InternetSetOptionAFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);

constexpr DWORD PreconfiguredAccess = 0;     // INTERNET_OPEN_TYPE_PRECONFIG
constexpr DWORD ServiceHttp = 3;             // INTERNET_SERVICE_HTTP
constexpr DWORD OptionConnectTimeout = 2;    // INTERNET_OPTION_CONNECT_TIMEOUT
constexpr DWORD OptionSendTimeout = 5;       // INTERNET_OPTION_SEND_TIMEOUT
constexpr DWORD OptionReceiveTimeout = 6;    // INTERNET_OPTION_RECEIVE_TIMEOUT
constexpr DWORD InternetErrorBase = 12000;
constexpr DWORD InternetErrorLast = 12175;

template <typename Fn>
Fn as(void* p) {
    return reinterpret_cast<Fn>(p);
}

// An HttpHandle is the WinINet handle's own value, so a null handle becomes 0.
HINTERNET handleOf(HttpHandle h) { return reinterpret_cast<HINTERNET>(h); }
HttpHandle idOf(HINTERNET h) { return reinterpret_cast<HttpHandle>(h); }
}  // namespace

Win32WinInet::Win32WinInet(const wchar_t* name) : dllName(name ? name : L"wininet.dll") {}

bool Win32WinInet::loadLibrary() {
    // A bare name is searched for in the system directory only, not beside the program.
    if (!module) module = LoadLibraryExW(dllName.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module != nullptr;
}

bool Win32WinInet::hasFunction(const char* name) {
    if (!module || !name) return false;
    void* p = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
    struct Slot {
        const char* name;
        void** target;
    } slots[] = {
        {"InternetOpenA", &internetOpen},
        {"InternetConnectA", &internetConnect},
        {"InternetReadFile", &internetReadFile},
        {"InternetGetLastResponseInfoA", &lastResponse},
        {"HttpOpenRequestA", &httpOpenRequest},
        {"HttpSendRequestA", &httpSendRequest},
        {"InternetCloseHandle", &internetCloseHandle},
        {"InternetCanonicalizeUrlA", &canonicalize},
    };
    for (Slot& slot : slots) {
        if (std::strcmp(slot.name, name) == 0) *slot.target = p;
    }
    if (p && std::strcmp(name, "InternetOpenA") == 0) {
        setOption = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), "InternetSetOptionA"));
    }
    return p != nullptr;
}

// Call this directly after the failing call, before another system call can replace the thread's
// last error.
void Win32WinInet::rememberFailure() { failedCallError = GetLastError(); }

HttpHandle Win32WinInet::openSession(const char* agent) {
    if (!internetOpen) return 0;
    HINTERNET h = as<InternetOpenAFn>(internetOpen)(agent, PreconfiguredAccess, nullptr, nullptr, 0);
    if (!h) rememberFailure();
    return idOf(h);
}

// Does nothing while both timeouts are 0, leaving WinINet's defaults in place. The receive timeout
// serves for sending too.
void Win32WinInet::applyTimeouts(HttpHandle handle) {
    if (!setOption || !handle || (!timeoutConnectMs && !timeoutReceiveMs)) return;
    DWORD connect = timeoutConnectMs;
    DWORD receive = timeoutReceiveMs;
    auto set = as<InternetSetOptionAFn>(setOption);
    set(handleOf(handle), OptionConnectTimeout, &connect, sizeof connect);
    set(handleOf(handle), OptionSendTimeout, &receive, sizeof receive);
    set(handleOf(handle), OptionReceiveTimeout, &receive, sizeof receive);
}

// The values are kept as well as applied, because openRequest() sets them again and sendRequest()
// adds them up for its deadline.
void Win32WinInet::setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) {
    timeoutConnectMs = connectMs;
    timeoutReceiveMs = receiveMs;
    applyTimeouts(session);
}

HttpHandle Win32WinInet::connect(HttpHandle session, const char* host, uint16_t port) {
    if (!internetConnect) return 0;
    HINTERNET h = as<InternetConnectAFn>(internetConnect)(handleOf(session), host, port, "", "", ServiceHttp, 0, 0);
    if (!h) rememberFailure();
    return idOf(h);
}

HttpHandle Win32WinInet::openRequest(HttpHandle connection, const char* verb, const char* path) {
    if (!httpOpenRequest) return 0;
    HINTERNET h = as<HttpOpenRequestAFn>(httpOpenRequest)(handleOf(connection), verb, path, nullptr, nullptr,
                                                          nullptr, 0, 0);
    if (!h) rememberFailure();
    // Not every WinINet passes a session's timeouts on to its requests.
    applyTimeouts(idOf(h));
    return idOf(h);
}

bool Win32WinInet::sendRequest(HttpHandle request, const char* header, uint32_t headerLength, const char* body,
                               uint32_t bodyLength) {
    if (!httpSendRequest) return false;
    BOOL ok = as<HttpSendRequestAFn>(httpSendRequest)(handleOf(request), header, headerLength,
                                                      const_cast<char*>(body), bodyLength);
    if (!ok) {
        rememberFailure();
        failedRequest = request;
    }
    return ok != FALSE;
}

bool Win32WinInet::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    if (!internetReadFile) return false;
    DWORD read = 0;
    BOOL ok = as<InternetReadFileFn>(internetReadFile)(handleOf(request), buffer, capacity, &read);
    // After a failed send, the send's failure stays the one reported.
    if (!ok && request != failedRequest) rememberFailure();
    *bytesRead = read;
    return ok != FALSE;
}

void Win32WinInet::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
    *error = 0;
    if (capacity) text[0] = '\0';
    if (lastResponse && capacity) {
        DWORD number = 0;
        DWORD length = capacity;
        if (as<InternetGetLastResponseInfoAFn>(lastResponse)(&number, text, &length)) {
            *error = number;
            text[length < capacity ? length : capacity - 1] = '\0';
        } else {
            text[0] = '\0';
        }
    }
    if (*error == 0 && failedCallError != 0) {
        *error = failedCallError;
        if (capacity && text[0] == '\0') {
            // WinINet's own error texts live in its module.
            DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS |
                          (failedCallError >= InternetErrorBase && failedCallError <= InternetErrorLast && module
                               ? FORMAT_MESSAGE_FROM_HMODULE
                               : FORMAT_MESSAGE_FROM_SYSTEM);
            DWORD n = FormatMessageA(flags, module, failedCallError, 0, text, capacity, nullptr);
            if (n == 0) text[0] = '\0';
        }
    }
}

bool Win32WinInet::closeHandle(HttpHandle handle) {
    if (!internetCloseHandle || !handle) return false;
    return as<InternetCloseHandleFn>(internetCloseHandle)(handleOf(handle)) != FALSE;
}

bool Win32WinInet::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    // Even an empty result needs room for its terminator, so a capacity of 0 is refused before out
    // is touched.
    if (!canonicalize || capacity == 0) return false;
    DWORD length = capacity;
    if (!as<InternetCanonicalizeUrlAFn>(canonicalize)(url, out, &length, 0)) {
        out[0] = '\0';
        return false;
    }
    return true;
}
