/*
 * Keeps a tree of session, connection and request records in one map and turns a request's chain
 * of parents into a single page fetch. Callers open the three in that order, since each step looks
 * up the handle before it by kind. sendRequest takes limits, host and port from the parents and
 * copies the reply into the request's own record. httpStatus and readBody then work from that
 * copy. Failed lookups and fetches leave a number and text that lastResponseInfo hands out, and a
 * later success does not clear them.
 */
#include "platform/web/WebHttpClient.h"

#include <cstring>

#include "platform/UrlCanonical.h"
#include "platform/web/WebBridge.h"

namespace {
// A deadline even for a session that set no limits: the request never waits for ever.
constexpr uint32_t DefaultDeadlineMs = 30000;
}  // namespace

// The kind must match too, so a session handle passed where a request belongs fails like an
// unknown one. The pointer stays good while other records are added, but not once this one is
// closed.
WebHttpClient::Node* WebHttpClient::find(HttpHandle handle, Kind kind) {
    auto found = nodes.find(handle);
    if (found == nodes.end() || found->second.kind != kind) {
        fail(ErrorInvalidHandle, "invalid handle");
        return nullptr;
    }
    return &found->second;
}

void WebHttpClient::fail(uint32_t error, const std::string& text) {
    lastError = error;
    lastText = text;
}

HttpHandle WebHttpClient::add(Kind kind, HttpHandle parent) {
    // Counting starts at 1, which leaves 0 free to mean failure for the open calls and no parent
    // for a session.
    const HttpHandle handle = nextHandle++;
    Node& node = nodes[handle];
    node.kind = kind;
    node.parent = parent;
    return handle;
}

HttpHandle WebHttpClient::openSession(const char*) { return add(Kind::Session, 0); }

void WebHttpClient::setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) {
    if (Node* node = find(session, Kind::Session)) {
        node->connectMs = connectMs;
        node->receiveMs = receiveMs;
    }
}

HttpHandle WebHttpClient::connect(HttpHandle session, const char* host, uint16_t port) {
    if (!find(session, Kind::Session) || !host) return 0;
    const HttpHandle handle = add(Kind::Connection, session);
    nodes[handle].host = host;
    nodes[handle].port = port;
    return handle;
}

HttpHandle WebHttpClient::openRequest(HttpHandle connection, const char* verb, const char* path) {
    if (!find(connection, Kind::Connection) || !verb || !path) return 0;
    const HttpHandle handle = add(Kind::Request, connection);
    nodes[handle].verb = verb;
    nodes[handle].path = path;
    return handle;
}

bool WebHttpClient::sendRequest(HttpHandle request, const char* header, uint32_t headerLength,
                                const char* body, uint32_t bodyLength) {
    Node* node = find(request, Kind::Request);
    if (!node) return false;
    // Both parents must still be open here, because host, port and limits are read from their
    // records at send time.
    const Node& connection = nodes[node->parent];
    const Node& session = nodes[connection.parent];
    // Limits of 5000 and 10000 ms give one deadline of 15000 ms for the whole exchange.
    uint32_t deadline = session.connectMs + session.receiveMs;
    if (deadline == 0) deadline = DefaultDeadlineMs;
    const std::string url = "http://" + connection.host + ":" + std::to_string(connection.port) + node->path;
    const std::string headerLine = header ? std::string(header, headerLength) : std::string();
    const int status = pellvikPageFetch(node->verb.c_str(), url.c_str(), headerLine.c_str(),
                                        reinterpret_cast<const uint8_t*>(body ? body : ""),
                                        int(body ? bodyLength : 0), int(deadline), int(MaxBody));
    node = find(request, Kind::Request);  // the map is unchanged, but look again after the wait
    if (!node) return false;
    // Only negative results are failures: -2 is the deadline, the others count as no connection. A
    // 404 is an answer and goes on as a success.
    if (status == -2) {
        fail(ErrorTimeout, "The operation timed out");
        return false;
    }
    if (status < 0) {
        fail(ErrorCannotConnect, "Cannot connect to the server");
        return false;
    }
    // A request sent a second time must not keep the old reply or its read position.
    node->body.clear();
    node->readAt = 0;
    node->status = uint32_t(status);
    uint8_t chunk[4096];
    // A reply of 10000 bytes arrives as 4096, 4096 and 1808, and the next call ends the loop.
    // After short chunks the last append can pass MaxBody, hence the trim below.
    for (int offset = 0; node->body.size() < MaxBody;) {
        const int n = pellvikPageFetchBody(offset, chunk, int(sizeof chunk));
        if (n <= 0) break;
        node->body.append(reinterpret_cast<const char*>(chunk), size_t(n));
        offset += n;
    }
    if (node->body.size() > MaxBody) node->body.resize(MaxBody);
    return true;
}

uint32_t WebHttpClient::httpStatus(HttpHandle request) {
    const Node* node = find(request, Kind::Request);
    return node ? node->status : 0;
}

bool WebHttpClient::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    Node* node = find(request, Kind::Request);
    if (!node || !buffer || !bytesRead) return false;
    // readAt grows only by what was copied, so it never passes the body's size and this cannot
    // wrap. At the end n is 0 and the call still returns true.
    const size_t left = node->body.size() - node->readAt;
    const size_t n = left < capacity ? left : capacity;
    std::memcpy(buffer, node->body.data() + node->readAt, n);
    node->readAt += n;
    *bytesRead = uint32_t(n);
    return true;
}

void WebHttpClient::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
    if (error) *error = lastError;
    if (text && capacity > 0) {
        // One byte is kept for the terminator, so a longer text is cut to capacity - 1 characters.
        const size_t n = lastText.size() < capacity - 1 ? lastText.size() : capacity - 1;
        std::memcpy(text, lastText.data(), n);
        text[n] = '\0';
    }
}

// Only this record goes; closing a parent does not close its children.
bool WebHttpClient::closeHandle(HttpHandle handle) { return nodes.erase(handle) != 0; }

bool WebHttpClient::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    const std::string canonical = canonicalUrl(url);
    // The terminator counts: 20 characters need a capacity of 21. On failure nothing is written to
    // out.
    if (!out || canonical.size() + 1 > capacity) return false;
    std::memcpy(out, canonical.c_str(), canonical.size() + 1);
    return true;
}
