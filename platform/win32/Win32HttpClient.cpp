#include "platform/win32/Win32HttpClient.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// The WinINet declarations used here, so no WinINet header or import library is needed.
using HINTERNET = void*;
using InternetOpenAFn = HINTERNET(WINAPI*)(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD);
using InternetConnectAFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, WORD, LPCSTR, LPCSTR, DWORD, DWORD,
                                              DWORD_PTR);
using InternetReadFileFn = BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD);
using InternetGetLastResponseInfoAFn = BOOL(WINAPI*)(LPDWORD, LPSTR, LPDWORD);
using HttpOpenRequestAFn = HINTERNET(WINAPI*)(HINTERNET, LPCSTR, LPCSTR, LPCSTR, LPCSTR, LPCSTR*, DWORD,
                                              DWORD_PTR);
using HttpSendRequestAFn = BOOL(WINAPI*)(HINTERNET, LPCSTR, DWORD, LPVOID, DWORD);
using InternetCloseHandleFn = BOOL(WINAPI*)(HINTERNET);
using InternetCanonicalizeUrlAFn = BOOL(WINAPI*)(LPCSTR, LPSTR, LPDWORD, DWORD);
using InternetSetOptionAFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD);
using HttpQueryInfoAFn = BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, LPDWORD, LPDWORD);

constexpr DWORD PreconfiguredAccess = 0;       // INTERNET_OPEN_TYPE_PRECONFIG
constexpr DWORD ServiceHttp = 3;               // INTERNET_SERVICE_HTTP
constexpr DWORD OptionConnectTimeout = 2;      // INTERNET_OPTION_CONNECT_TIMEOUT
constexpr DWORD OptionSendTimeout = 5;         // INTERNET_OPTION_SEND_TIMEOUT
constexpr DWORD OptionReceiveTimeout = 6;      // INTERNET_OPTION_RECEIVE_TIMEOUT
constexpr DWORD QueryStatusCode = 19;          // HTTP_QUERY_STATUS_CODE
constexpr DWORD QueryFlagNumber = 0x20000000;  // HTTP_QUERY_FLAG_NUMBER
constexpr DWORD ErrorTimeout = 12002;          // ERROR_INTERNET_TIMEOUT
constexpr DWORD ReadChunk = 4096;
constexpr DWORD InternetErrorBase = 12000;
constexpr DWORD InternetErrorLast = 12175;

template <typename Fn>
Fn as(void* p) {
    return reinterpret_cast<Fn>(p);
}

HINTERNET handleOf(HttpHandle h) { return reinterpret_cast<HINTERNET>(h); }
HttpHandle idOf(HINTERNET h) { return reinterpret_cast<HttpHandle>(h); }
}  // namespace

// The handles that transfers given up by their caller still use. Such a transfer owns
// its request and closes it itself once its current call returns; a connection or session
// above it that the caller closes meanwhile is closed after it, so no handle a thread may
// still use is closed under it or handed out again. Shared with the transfer threads,
// which may outlive their caller.
struct Win32HttpClient::Handover {
    std::mutex mutex;
    InternetCloseHandleFn close = nullptr;
    std::map<HINTERNET, int> users;     // connection or session: transfers given up below it
    std::set<HINTERNET> closeWhenFree;  // of those, the ones the caller closed

    // The caller closes `handle`: false when nothing uses it, so it may go now.
    bool deferClose(HINTERNET handle) {
        std::lock_guard<std::mutex> lock(mutex);
        if (users.count(handle) == 0) return false;
        closeWhenFree.insert(handle);
        return true;
    }
    // A given-up transfer below `parents` (nearest first) has ended.
    void release(const std::vector<HINTERNET>& parents) {
        std::lock_guard<std::mutex> lock(mutex);
        for (HINTERNET parent : parents) {
            if (--users[parent] > 0) continue;
            users.erase(parent);
            if (closeWhenFree.erase(parent) == 1 && close) close(parent);
        }
    }
};

// One request's send and the reading of its whole response, carried out on a thread of
// its own so the caller can stop waiting at the deadline: WinINet's receive timeout is
// per read, and a server that sends a byte now and then never trips it. Until the thread
// ends, only it uses the request; a caller that gives up hands the request over, and the
// thread closes it.
struct Win32HttpClient::Transfer {
    HINTERNET request = nullptr;
    std::vector<HINTERNET> parents;  // its connection and session
    std::string header;
    std::string body;
    HttpSendRequestAFn send = nullptr;
    InternetReadFileFn read = nullptr;
    HttpQueryInfoAFn query = nullptr;
    std::shared_ptr<Handover> handover;

    std::mutex mutex;
    bool abandoned = false;  // the caller gave up: the request is the thread's to close
    bool finished = false;   // the thread is done with the request
    bool sent = false;
    bool readOk = false;
    DWORD error = 0;
    DWORD httpStatus = 0;
    std::string response;

    bool stillWanted() {
        std::lock_guard<std::mutex> lock(mutex);
        return !abandoned;
    }
    // The caller's side of the hand-over at its deadline: false when the thread finished
    // first after all, and the request stays the caller's.
    bool giveUp() {
        std::lock_guard<std::mutex> lock(mutex);
        if (finished) return false;
        abandoned = true;
        std::lock_guard<std::mutex> handles(handover->mutex);
        for (HINTERNET parent : parents) ++handover->users[parent];
        return true;
    }
    void run() {
        BOOL ok = send(request, header.c_str(), DWORD(header.size()), body.data(), DWORD(body.size()));
        if (!ok) {
            error = GetLastError();
            return;
        }
        sent = true;
        if (query && stillWanted()) {
            DWORD length = sizeof httpStatus;
            if (!query(request, QueryStatusCode | QueryFlagNumber, &httpStatus, &length, nullptr))
                httpStatus = 0;
        }
        char chunk[ReadChunk];
        while (stillWanted()) {
            DWORD n = 0;
            if (!read(request, chunk, sizeof chunk, &n)) {
                error = GetLastError();
                return;
            }
            if (n == 0) break;
            size_t room = MaxBody - response.size();
            response.append(chunk, n < room ? n : room);
        }
        readOk = true;
    }
    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
            if (!abandoned) return;
        }
        if (handover->close) handover->close(request);
        handover->release(parents);
    }
    static DWORD WINAPI thread(LPVOID param) {
        auto* self = static_cast<std::shared_ptr<Transfer>*>(param);
        (*self)->run();
        (*self)->finish();
        delete self;
        return 0;
    }
};

Win32HttpClient::Win32HttpClient(const wchar_t* name)
    : dllName(name ? name : L"wininet.dll"), handover(std::make_shared<Handover>()) {}

bool Win32HttpClient::loadLibrary() {
    if (!module) module = LoadLibraryExW(dllName.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module != nullptr;
}

bool Win32HttpClient::hasFunction(const char* name) {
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
    handover->close = as<InternetCloseHandleFn>(internetCloseHandle);
    if (p && std::strcmp(name, "InternetOpenA") == 0) {
        setOption =
            reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), "InternetSetOptionA"));
        queryInfo = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), "HttpQueryInfoA"));
    }
    return p != nullptr;
}

void Win32HttpClient::rememberFailure() { failedCallError = GetLastError(); }

HttpHandle Win32HttpClient::openSession(const char* agent) {
    if (!internetOpen) return 0;
    HINTERNET h = as<InternetOpenAFn>(internetOpen)(agent, PreconfiguredAccess, nullptr, nullptr, 0);
    if (!h) rememberFailure();
    return idOf(h);
}

void Win32HttpClient::applyTimeouts(HttpHandle handle) {
    if (!setOption || !handle || (!timeoutConnectMs && !timeoutReceiveMs)) return;
    DWORD connect = timeoutConnectMs;
    DWORD receive = timeoutReceiveMs;
    auto set = as<InternetSetOptionAFn>(setOption);
    set(handleOf(handle), OptionConnectTimeout, &connect, sizeof connect);
    set(handleOf(handle), OptionSendTimeout, &receive, sizeof receive);
    set(handleOf(handle), OptionReceiveTimeout, &receive, sizeof receive);
}

void Win32HttpClient::setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) {
    timeoutConnectMs = connectMs;
    timeoutReceiveMs = receiveMs;
    applyTimeouts(session);
}

HttpHandle Win32HttpClient::connect(HttpHandle session, const char* host, uint16_t port) {
    if (!internetConnect) return 0;
    HINTERNET h =
        as<InternetConnectAFn>(internetConnect)(handleOf(session), host, port, "", "", ServiceHttp, 0, 0);
    if (!h) rememberFailure();
    if (h) parentOf[idOf(h)] = session;
    return idOf(h);
}

HttpHandle Win32HttpClient::openRequest(HttpHandle connection, const char* verb, const char* path) {
    if (!httpOpenRequest) return 0;
    HINTERNET h = as<HttpOpenRequestAFn>(httpOpenRequest)(handleOf(connection), verb, path, nullptr, nullptr,
                                                          nullptr, 0, 0);
    if (!h) rememberFailure();
    if (h) parentOf[idOf(h)] = connection;
    // Not every WinINet passes a session's timeouts on to its requests.
    applyTimeouts(idOf(h));
    return idOf(h);
}

bool Win32HttpClient::sendRequest(HttpHandle request, const char* header, uint32_t headerLength,
                               const char* body, uint32_t bodyLength) {
    if (!httpSendRequest || !internetReadFile) return false;
    auto transfer = std::make_shared<Transfer>();
    transfer->request = handleOf(request);
    transfer->header.assign(header ? header : "", header ? headerLength : 0);
    transfer->body.assign(body ? body : "", body ? bodyLength : 0);
    transfer->send = as<HttpSendRequestAFn>(httpSendRequest);
    transfer->read = as<InternetReadFileFn>(internetReadFile);
    transfer->query = as<HttpQueryInfoAFn>(queryInfo);
    transfer->handover = handover;
    for (auto above = parentOf.find(request); above != parentOf.end(); above = parentOf.find(above->second)) {
        transfer->parents.push_back(handleOf(above->second));
    }
    transfers.erase(request);

    auto* forThread = new std::shared_ptr<Transfer>(transfer);
    HANDLE thread = CreateThread(nullptr, 0, &Transfer::thread, forThread, 0, nullptr);
    if (!thread) {
        delete forThread;
        rememberFailure();
        failedRequest = request;
        return false;
    }
    const DWORD totalMs = timeoutConnectMs + timeoutReceiveMs;
    const bool finished = WaitForSingleObject(thread, totalMs ? totalMs : INFINITE) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (!finished && transfer->giveUp()) {
        // The thread closes the request when its call returns (within a receive timeout);
        // closing it here could pull it from under a call about to start.
        abandoned.insert(request);
        failedCallError = ErrorTimeout;
        failedRequest = request;
        return false;
    }
    if (!transfer->sent) {
        failedCallError = transfer->error;
        failedRequest = request;
        return false;
    }
    transfers[request] = transfer;
    return true;
}

uint32_t Win32HttpClient::httpStatus(HttpHandle request) {
    auto it = transfers.find(request);
    return it == transfers.end() ? 0 : it->second->httpStatus;
}

bool Win32HttpClient::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    *bytesRead = 0;
    auto it = transfers.find(request);
    // After a failed send, the send's failure stays the one reported.
    if (it == transfers.end()) return false;
    Transfer& transfer = *it->second;
    if (!transfer.readOk) {
        failedCallError = transfer.error;
        return false;
    }
    size_t n = transfer.response.size() < capacity ? transfer.response.size() : capacity;
    std::memcpy(buffer, transfer.response.data(), n);
    transfer.response.erase(0, n);
    *bytesRead = DWORD(n);
    return true;
}

void Win32HttpClient::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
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
            DWORD flags =
                FORMAT_MESSAGE_IGNORE_INSERTS |
                (failedCallError >= InternetErrorBase && failedCallError <= InternetErrorLast && module
                     ? FORMAT_MESSAGE_FROM_HMODULE
                     : FORMAT_MESSAGE_FROM_SYSTEM);
            DWORD n = FormatMessageA(flags, module, failedCallError, 0, text, capacity, nullptr);
            if (n == 0) text[0] = '\0';
        }
    }
}

bool Win32HttpClient::closeHandle(HttpHandle handle) {
    if (!internetCloseHandle || !handle) return false;
    transfers.erase(handle);
    parentOf.erase(handle);
    // A request given up at its deadline is its thread's to close, and a connection or
    // session above it goes after it.
    if (abandoned.erase(handle) == 1) return true;
    if (handover->deferClose(handleOf(handle))) return true;
    return as<InternetCloseHandleFn>(internetCloseHandle)(handleOf(handle)) != FALSE;
}

bool Win32HttpClient::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    if (!canonicalize || capacity == 0) return false;
    DWORD length = capacity;
    if (!as<InternetCanonicalizeUrlAFn>(canonicalize)(url, out, &length, 0)) {
        out[0] = '\0';
        return false;
    }
    return true;
}
