#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

// An internet library for tests that answers from a script: whether the library and
// each function exist, the reply body, a failing send. Records every request and counts
// the handles still open.
class ScriptedHttpClient : public HttpClient {
public:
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
    void lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) override;
    bool closeHandle(HttpHandle handle) override;
    bool canonicalizeUrl(const char* url, char* out, uint32_t capacity) override;

    // The script.
    bool libraryPresent = true;
    std::set<std::string> missingFunctions;
    std::string reply = "0";
    uint32_t replyStatus = 200;  // the reply's HTTP status
    bool failSend = false;
    // Like some WinINets: a read of an unanswered request succeeds with no bytes.
    bool emptyReadWhenUnsent = false;
    uint32_t failError = 12029;
    std::string failText = "cannot connect";

    // What happened.
    struct Request {
        std::string host;
        uint16_t port = 0;
        std::string verb;
        std::string path;
        std::string header;
        std::string body;
    };
    std::vector<Request> requests;
    std::vector<std::string> canonicalized;
    int loadCalls = 0;
    uint32_t lastReadCapacity = 0;
    int sessionsOpened = 0;
    int openHandles() const { return int(handles.size()); }

private:
    struct Node {
        std::string host;
        uint16_t port = 0;
        bool sent = false;
    };
    std::map<HttpHandle, Node> handles;
    HttpHandle nextHandle = 1;
    uint32_t lastError = 0;
    std::string lastText;
};
