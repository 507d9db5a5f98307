/*
 * Plays an internet library from a script: sessions, connections and requests are entries in one
 * handle map, and a connection passes its host and port on to its requests. sendRequest marks the
 * request's entry as sent, and only then do httpStatus and readBody give the scripted reply. A
 * failed send or read leaves its error and text behind for lastResponseInfo.
 */
#include "platform/scripted/ScriptedHttpClient.h"

#include <cstring>

bool ScriptedHttpClient::loadLibrary() {
    ++loadCalls;
    return libraryPresent;
}

bool ScriptedHttpClient::hasFunction(const char* name) { return missingFunctions.count(name) == 0; }

HttpHandle ScriptedHttpClient::openSession(const char*) {
    ++sessionsOpened;
    HttpHandle h = nextHandle++;
    handles[h] = {};
    return h;
}

void ScriptedHttpClient::setTimeouts(HttpHandle, uint32_t, uint32_t) {}

HttpHandle ScriptedHttpClient::connect(HttpHandle session, const char* host, uint16_t port) {
    if (!handles.count(session)) return 0;
    HttpHandle h = nextHandle++;
    handles[h] = {host, port, false};
    return h;
}

HttpHandle ScriptedHttpClient::openRequest(HttpHandle connection, const char* verb, const char* path) {
    auto it = handles.find(connection);
    if (it == handles.end()) return 0;
    HttpHandle h = nextHandle++;
    handles[h] = {it->second.host, it->second.port, false};
    requests.push_back({it->second.host, it->second.port, verb, path, {}, {}});
    return h;
}

bool ScriptedHttpClient::sendRequest(HttpHandle request, const char* header, uint32_t headerLength,
                                     const char* body, uint32_t bodyLength) {
    auto it = handles.find(request);
    // An unknown handle fails just like a scripted failure and reports the same error.
    if (it == handles.end() || failSend) {
        lastError = failError;
        lastText = failText;
        return false;
    }
    // The record filled is the newest one, so a request is to be sent before the next is opened.
    requests.back().header.assign(header, headerLength);
    requests.back().body.assign(body, bodyLength);
    it->second.sent = true;
    return true;
}

uint32_t ScriptedHttpClient::httpStatus(HttpHandle request) {
    auto it = handles.find(request);
    return it != handles.end() && it->second.sent ? replyStatus : 0;
}

bool ScriptedHttpClient::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    lastReadCapacity = capacity;
    auto it = handles.find(request);
    // Has to come before the next check, which would turn the unsent request into a failure.
    if (it != handles.end() && !it->second.sent && emptyReadWhenUnsent) {
        *bytesRead = 0;
        return true;
    }
    if (it == handles.end() || !it->second.sent) {
        lastError = failError;
        lastText = failText;
        return false;
    }
    // Nothing is used up: every read starts at the reply's first byte, and no terminator is added.
    uint32_t n = uint32_t(reply.size()) < capacity ? uint32_t(reply.size()) : capacity;
    std::memcpy(buffer, reply.data(), n);
    *bytesRead = n;
    return true;
}

void ScriptedHttpClient::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
    *error = lastError;
    // Also keeps capacity - 1 below from wrapping round.
    if (capacity == 0) return;
    // One byte is kept for the terminator: "cannot connect" with a capacity of 5 becomes "cann".
    size_t n = lastText.size() < capacity - 1 ? lastText.size() : capacity - 1;
    std::memcpy(text, lastText.data(), n);
    text[n] = '\0';
}

// Removes just this entry, not those opened from it; closing a handle twice gives false the second
// time.
bool ScriptedHttpClient::closeHandle(HttpHandle handle) { return handles.erase(handle) == 1; }

bool ScriptedHttpClient::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    // Recorded before the size check, so a URL that does not fit is on record too.
    canonicalized.push_back(url);
    size_t n = std::strlen(url);
    if (n + 1 > capacity) return false;
    std::memcpy(out, url, n + 1);
    return true;
}
