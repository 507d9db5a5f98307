#pragma once
#include <cstdint>

// Opaque handle of an internet session, a connection or a request; 0 means none.
using HttpHandle = uintptr_t;

// The internet library the online features use: WinINet, loaded at run time, on Windows;
// libcurl on Linux. Loading the library and finding its functions are separate steps, so
// an absent library and a missing function are ordinary results for the caller
// (InternetLibrary) to report. All calls block; texts are Windows Latin-1.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Loads the library; false when it is not on this computer. Once loaded it stays.
    virtual bool loadLibrary() = 0;
    // After loadLibrary: whether the library offers the function of that name
    // (the WinINet names, e.g. "InternetOpenA"). Asked once per name and binding.
    virtual bool hasFunction(const char* name) = 0;

    // A session with the system's proxy settings; 0 on failure.
    virtual HttpHandle openSession(const char* agent) = 0;
    // Limits for requests of the session, so a silent or unreachable server cannot
    // block the caller for ever.
    virtual void setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) = 0;
    // Prepares an HTTP connection to host:port. Like InternetConnect it does no network
    // I/O: an unreachable host shows up when a request is sent.
    virtual HttpHandle connect(HttpHandle session, const char* host, uint16_t port) = 0;
    virtual HttpHandle openRequest(HttpHandle connection, const char* verb, const char* path) = 0;
    // Sends the request with one extra header line (`headerLength` bytes, no line end)
    // and the body. True when a response arrived, whatever its HTTP status. The whole
    // request, connecting and receiving included, ends within the session's connect plus
    // receive timeouts, whatever the name servers and the server do; then it fails.
    virtual bool sendRequest(HttpHandle request, const char* header, uint32_t headerLength, const char* body,
                             uint32_t bodyLength) = 0;
    // After a successful send: the response's HTTP status code; 0 when none is known.
    virtual uint32_t httpStatus(HttpHandle request) = 0;
    // One read of the response body: at most `capacity` bytes into `buffer`.
    virtual bool readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) = 0;
    // The error number and text of the last failure on this thread. `text` receives at
    // most capacity - 1 bytes and is always zero-terminated. A failed call never leaves
    // the error number 0.
    virtual void lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) = 0;
    virtual bool closeHandle(HttpHandle handle) = 0;
    // Canonical form of a whole link: blanks and characters unsafe in a URL become
    // %-escapes; the separators ? & = / : and the at sign stay. False when the result
    // does not fit `capacity` (including its terminator).
    virtual bool canonicalizeUrl(const char* url, char* out, uint32_t capacity) = 0;
};
