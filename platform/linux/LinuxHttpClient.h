#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

struct CurlLibrary;

// The internet library on Linux: libcurl behind the same operations as WinINet, loaded
// at run time by loadLibrary (CurlLibrary); without it the service reports the missing
// library as the Windows program reports a missing WinINet. A
// connection only remembers host and port; the request is carried out by sendRequest,
// which keeps the response body for readBody. The transfer runs on a thread of its own
// and sendRequest waits for it no longer than the connect plus receive timeouts, since
// libcurl's resolver does not keep to them. Failures carry WinINet's error numbers
// (12002 timed out, 12007 name not resolved, 12029 cannot connect, 12030 connection
// aborted, otherwise 12000 + the curl code), so that no failure can read like one of the
// service's small answer numbers.
class LinuxHttpClient : public HttpClient {
public:
    // The largest response body kept; the report reads far less.
    static constexpr size_t MaxBody = 1 << 20;

    // `libraryNames` replaces the names of libcurl tried when the service is first used
    // (tests); empty, the system's (CurlLibrary::SystemNames).
    explicit LinuxHttpClient(std::vector<std::string> libraryNames = {});
    ~LinuxHttpClient() override;
    LinuxHttpClient(const LinuxHttpClient&) = delete;
    LinuxHttpClient& operator=(const LinuxHttpClient&) = delete;

    bool loadLibrary() override;
    bool hasFunction(const char* name) override;
    HttpHandle openSession(const char* agent) override;
    void setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) override;
    HttpHandle connect(HttpHandle session, const char* host, uint16_t port) override;
    HttpHandle openRequest(HttpHandle connection, const char* verb, const char* path) override;
    bool sendRequest(HttpHandle request, const char* header, uint32_t headerLength, const char* body,
                     uint32_t bodyLength) override;
    uint32_t httpStatus(HttpHandle request) override;
    // Fails on a request whose send failed, keeping that failure as the last one.
    bool readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) override;
    void lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) override;
    bool closeHandle(HttpHandle handle) override;
    bool canonicalizeUrl(const char* url, char* out, uint32_t capacity) override;

    // The canonical form of a link: bytes that are controls, blanks, non-ASCII or
    // " < > \ ^ ` { | } become %XX; everything else, the separators and '%' included,
    // stays; trailing white space is removed.
    static std::string canonicalize(const char* url);

private:
    enum class Kind { Session, Connection, Request };
    struct Node {
        Kind kind = Kind::Session;
        HttpHandle parent = 0;
        std::string agent;
        uint32_t connectMs = 10000;
        uint32_t receiveMs = 10000;
        std::string host;
        uint16_t port = 80;
        std::string verb;
        std::string path;
        bool sent = false;
        std::string response;
        uint32_t httpStatus = 0;
        size_t readOffset = 0;
    };
    Node* find(HttpHandle handle, Kind kind);
    void fail(uint32_t error, const std::string& text);

    std::vector<std::string> libraryNames;
    std::shared_ptr<const CurlLibrary> curl;  // loaded by loadLibrary
    bool curlReady = false;
    std::map<HttpHandle, Node> nodes;
    HttpHandle nextHandle = 1;
    uint32_t lastError = 0;
    std::string lastText;
    int abandoned = 0;  // transfers given up at their deadline, perhaps still running
};
