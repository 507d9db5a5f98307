#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/HttpClient.h"

// The internet library of the web program: the page's fetch, one request at a time.
// Sessions, connections and requests are records here; sendRequest makes the one POST
// with a deadline of the session's connect plus receive limits and waits for it. A
// refused, unreachable or blocked request, and one past its deadline, is a failure with
// the WinINet error number the desktop programs give it, never a response.
class WebHttpClient : public HttpClient {
public:
    static constexpr uint32_t ErrorTimeout = 12002;
    static constexpr uint32_t ErrorCannotConnect = 12029;
    static constexpr uint32_t ErrorInvalidHandle = 12018;
    // The response body kept, as much as a report's answer can ever need.
    static constexpr uint32_t MaxBody = 64 * 1024;

    bool loadLibrary() override { return true; }
    bool hasFunction(const char*) override { return true; }
    HttpHandle openSession(const char* agent) override;
    void setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) override;
    HttpHandle connect(HttpHandle session, const char* host, uint16_t port) override;
    HttpHandle openRequest(HttpHandle connection, const char* verb, const char* path) override;
    bool sendRequest(HttpHandle request, const char* header, uint32_t headerLength, const char* body,
                     uint32_t bodyLength) override;
    uint32_t httpStatus(HttpHandle request) override;
    bool readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) override;
    void lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) override;
    bool closeHandle(HttpHandle handle) override;
    bool canonicalizeUrl(const char* url, char* out, uint32_t capacity) override;

private:
    enum class Kind { Session, Connection, Request };
    struct Node {
        Kind kind = Kind::Session;
        HttpHandle parent = 0;
        uint32_t connectMs = 0;
        uint32_t receiveMs = 0;
        std::string host;
        uint16_t port = 80;
        std::string verb;
        std::string path;
        std::string body;  // the response body, once sent
        uint32_t status = 0;
        size_t readAt = 0;
    };
    Node* find(HttpHandle handle, Kind kind);
    HttpHandle add(Kind kind, HttpHandle parent);
    void fail(uint32_t error, const std::string& text);

    std::map<HttpHandle, Node> nodes;
    HttpHandle nextHandle = 1;
    uint32_t lastError = 0;
    std::string lastText;
};
