#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/HttpClient.h"

// The internet library on Windows: WinINet, loaded at run time from the system directory
// only, its functions found by name, so the program has no link-time dependency on it
// and runs on without it. Each function is looked up when the binding asks for it.
//
// lastResponseInfo gives InternetGetLastResponseInfoA's answer; when that holds no error
// number (it often does not for a failure below HTTP), the error code of the failed call
// stands in, so a failure never reads as the service's answer 0.
//
// sendRequest sends and reads the whole response on a thread of its own and waits for it
// no longer than the connect plus receive timeouts (a timeout, 12002, after that);
// readBody then reads from what arrived. A request given up at the deadline belongs to
// its thread from then on, which closes it when its call returns; closing the connection
// or session above it meanwhile takes effect after that.
class Win32HttpClient : public HttpClient {
public:
    // `dllName` lets a test load a library that does not exist.
    explicit Win32HttpClient(const wchar_t* dllName = L"wininet.dll");
    ~Win32HttpClient() override = default;  // the library is never unloaded
    Win32HttpClient(const Win32HttpClient&) = delete;
    Win32HttpClient& operator=(const Win32HttpClient&) = delete;

    bool loadLibrary() override;
    bool hasFunction(const char* name) override;
    HttpHandle openSession(const char* agent) override;
    void setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) override;
    HttpHandle connect(HttpHandle session, const char* host, uint16_t port) override;
    HttpHandle openRequest(HttpHandle connection, const char* verb, const char* path) override;
    bool sendRequest(HttpHandle request, const char* header, uint32_t headerLength, const char* body,
                     uint32_t bodyLength) override;
    uint32_t httpStatus(HttpHandle request) override;
    bool readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) override;

    // The largest response kept; the report reads far less.
    static constexpr size_t MaxBody = 1 << 20;
    void lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) override;
    bool closeHandle(HttpHandle handle) override;
    bool canonicalizeUrl(const char* url, char* out, uint32_t capacity) override;

private:
    struct Handover;
    struct Transfer;
    void rememberFailure();
    void applyTimeouts(HttpHandle handle);

    std::wstring dllName;
    void* module = nullptr;  // HMODULE
    void* internetOpen = nullptr;
    void* internetConnect = nullptr;
    void* internetReadFile = nullptr;
    void* lastResponse = nullptr;
    void* httpOpenRequest = nullptr;
    void* httpSendRequest = nullptr;
    void* internetCloseHandle = nullptr;
    void* canonicalize = nullptr;
    void* setOption = nullptr;  // optional: only the timeouts need it
    void* queryInfo = nullptr;  // optional: without it no HTTP status is known
    uint32_t failedCallError = 0;
    uint32_t timeoutConnectMs = 0;
    uint32_t timeoutReceiveMs = 0;
    HttpHandle failedRequest = 0;                               // the request whose send failed last
    std::map<HttpHandle, std::shared_ptr<Transfer>> transfers;  // sent requests
    std::set<HttpHandle> abandoned;                             // requests given up at their deadline
    std::map<HttpHandle, HttpHandle> parentOf;                  // request: connection; connection: session
    std::shared_ptr<Handover> handover;
};
