/*
 * Runs plain HTTP requests through libcurl behind numbered handles: a request names its
 * connection, a connection its session. Opening any of the three only stores a Node in `nodes`;
 * sendRequest gathers the chain into a Transfer, runs it on a separate thread and waits for the
 * result. Status and body then sit in the request's node, where httpStatus and readBody find them.
 * loadLibrary has to succeed before openSession hands out a handle. Failed handle lookups and
 * sends leave their reason in lastError and lastText for lastResponseInfo.
 */
#include "platform/linux/LinuxHttpClient.h"

#include "platform/UrlCanonical.h"
#include "platform/linux/CurlLibrary.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

namespace {
// WinINet's error numbers for the failures a report meets.
constexpr uint32_t ErrorBase = 12000;
constexpr uint32_t ErrorTimeout = 12002;
constexpr uint32_t ErrorNameNotResolved = 12007;
constexpr uint32_t ErrorCannotConnect = 12029;
constexpr uint32_t ErrorConnectionAborted = 12030;
constexpr uint32_t ErrorInvalidHandle = 12018;

// A code without a number of its own keeps its value above the base: CURLE_URL_MALFORMAT, 3,
// becomes 12003.
uint32_t errorNumberFor(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return ErrorTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return ErrorCannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return ErrorConnectionAborted;
    default:
        return ErrorBase + uint32_t(code);
    }
}

// libcurl calls this for each piece of the body that arrives. The body never grows past MaxBody,
// so `room` cannot wrap below zero: with 1,048,000 bytes kept, a piece of 1,000 adds 576.
size_t keepBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    size_t room = LinuxHttpClient::MaxBody - body->size();
    body->append(data, n < room ? n : room);
    return n;  // the rest is read and dropped, so the server is not cut off mid-answer
}

// One transfer with everything libcurl reads while it runs. Shared between the caller
// and the thread that performs it: a caller that stops waiting at its deadline leaves
// the thread to finish (a resolver that never hears back holds it) and free it.
struct Transfer {
    explicit Transfer(std::shared_ptr<const CurlLibrary> library)
        : curl(std::move(library)), easy(curl->easyInit()) {}

    // Declared before `easy`, whose initialiser calls through it. Holding a share here keeps the
    // library object alive for a thread that outlasts the client.
    std::shared_ptr<const CurlLibrary> curl;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string verb;
    std::string body;
    std::string agent;
    std::string response;
    char errorText[CURL_ERROR_SIZE] = {};
    CURLcode result = CURLE_OK;
    long httpStatus = 0;

    // Guards `done`, which perform sets last; the caller reads the results only after it has seen
    // `done` true under this mutex.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    ~Transfer() {
        curl->slistFreeAll(headers);
        if (easy) curl->easyCleanup(easy);
    }
};

void perform(const std::shared_ptr<Transfer>& transfer) {
    transfer->result = transfer->curl->easyPerform(transfer->easy);
    transfer->curl->easyGetinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->httpStatus);
    std::lock_guard<std::mutex> lock(transfer->mutex);
    transfer->done = true;
    transfer->finished.notify_all();
}
}  // namespace

LinuxHttpClient::LinuxHttpClient(std::vector<std::string> names) : libraryNames(std::move(names)) {}

LinuxHttpClient::~LinuxHttpClient() {
    // A transfer given up at its deadline may still be running on its thread.
    if (curlReady && abandoned == 0) curl->globalCleanup();
}

// May be called again after a failure: an opened library is kept and only its global set-up is
// tried anew.
bool LinuxHttpClient::loadLibrary() {
    if (!curl) {
        std::vector<const char*> names;
        if (libraryNames.empty()) {
            names.assign(std::begin(CurlLibrary::SystemNames), std::end(CurlLibrary::SystemNames));
        } else {
            for (const std::string& name : libraryNames) names.push_back(name.c_str());
        }
        curl = CurlLibrary::open(names.data(), int(names.size()));
        if (!curl) return false;
    }
    if (!curlReady) curlReady = curl->globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return curlReady;
}

// The name is not looked at: each function counts as present once loadLibrary has succeeded.
bool LinuxHttpClient::hasFunction(const char*) { return curlReady; }

// The kind must match too, so a connection handle passed as a request fails like an unknown one.
// The pointer stays good while other nodes are added, as std::map does not move its elements.
LinuxHttpClient::Node* LinuxHttpClient::find(HttpHandle handle, Kind kind) {
    auto it = nodes.find(handle);
    if (it == nodes.end() || it->second.kind != kind) {
        fail(ErrorInvalidHandle, "The handle is not valid");
        return nullptr;
    }
    return &it->second;
}

void LinuxHttpClient::fail(uint32_t error, const std::string& text) {
    lastError = error;
    lastText = text;
}

HttpHandle LinuxHttpClient::openSession(const char* agent) {
    if (!curlReady) {
        fail(ErrorBase + uint32_t(CURLE_FAILED_INIT), "The internet library is not loaded");
        return 0;
    }
    Node node;
    node.kind = Kind::Session;
    node.agent = agent ? agent : "";
    // Handles count up from 1 across all three kinds, leaving 0 free to mean failure.
    HttpHandle h = nextHandle++;
    nodes[h] = node;
    return h;
}

void LinuxHttpClient::setTimeouts(HttpHandle session, uint32_t connectMs, uint32_t receiveMs) {
    if (Node* s = find(session, Kind::Session)) {
        s->connectMs = connectMs;
        s->receiveMs = receiveMs;
    }
}

HttpHandle LinuxHttpClient::connect(HttpHandle session, const char* host, uint16_t port) {
    Node* s = find(session, Kind::Session);
    if (!s) return 0;
    Node node;
    node.kind = Kind::Connection;
    node.parent = session;
    node.host = host ? host : "";
    node.port = port;
    HttpHandle h = nextHandle++;
    nodes[h] = node;
    return h;
}

HttpHandle LinuxHttpClient::openRequest(HttpHandle connection, const char* verb, const char* path) {
    if (!find(connection, Kind::Connection)) return 0;
    Node node;
    node.kind = Kind::Request;
    node.parent = connection;
    node.verb = verb ? verb : "GET";
    node.path = path ? path : "/";
    HttpHandle h = nextHandle++;
    nodes[h] = node;
    return h;
}

bool LinuxHttpClient::sendRequest(HttpHandle request, const char* header, uint32_t headerLength,
                                  const char* body, uint32_t bodyLength) {
    Node* r = find(request, Kind::Request);
    if (!r) return false;
    // The parents are looked up at each send: if the connection or session was closed in the
    // meantime, the request fails with 12018.
    Node* c = find(r->parent, Kind::Connection);
    if (!c) return false;
    Node* s = find(c->parent, Kind::Session);
    if (!s) return false;

    // libcurl does not copy the body given as CURLOPT_POSTFIELDS, and the thread may outlast this
    // call, so the transfer owns copies of the strings it uses.
    auto transfer = std::make_shared<Transfer>(curl);
    if (!transfer->easy) {
        fail(ErrorBase + uint32_t(CURLE_FAILED_INIT), "No request could be made");
        return false;
    }
    // Nothing is put between port and path, so the path has to start with '/'.
    transfer->url = "http://" + c->host + ":" + std::to_string(c->port) + r->path;
    transfer->verb = r->verb;
    transfer->body.assign(body ? body : "", body ? bodyLength : 0);
    transfer->agent = s->agent;
    if (header && headerLength > 0) {
        transfer->headers = curl->slistAppend(transfer->headers, std::string(header, headerLength).c_str());
    }
    // Sent at once: no waiting for a "100 Continue" that a simple server never sends.
    transfer->headers = curl->slistAppend(transfer->headers, "Expect:");
    // A request may be sent again; clearing the old answer first keeps a failed repeat from
    // showing the earlier status or body.
    r->response.clear();
    r->readOffset = 0;
    r->sent = false;
    r->httpStatus = 0;

    CURL* e = transfer->easy;
    curl->easySetopt(e, CURLOPT_URL, transfer->url.c_str());
    curl->easySetopt(e, CURLOPT_CUSTOMREQUEST, transfer->verb.c_str());
    // The body goes out only with POST. Its size is given because the bytes may include zeros,
    // where libcurl would otherwise stop.
    if (transfer->verb == "POST") {
        curl->easySetopt(e, CURLOPT_POST, 1L);
        curl->easySetopt(e, CURLOPT_POSTFIELDS, transfer->body.c_str());
        curl->easySetopt(e, CURLOPT_POSTFIELDSIZE, long(transfer->body.size()));
    }
    const long totalMs = long(s->connectMs) + long(s->receiveMs);
    curl->easySetopt(e, CURLOPT_HTTPHEADER, transfer->headers);
    curl->easySetopt(e, CURLOPT_USERAGENT, transfer->agent.c_str());
    curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(s->connectMs));
    curl->easySetopt(e, CURLOPT_TIMEOUT_MS, totalMs);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl->easySetopt(e, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl->easySetopt(e, CURLOPT_WRITEFUNCTION, keepBody);
    curl->easySetopt(e, CURLOPT_WRITEDATA, &transfer->response);

    // libcurl's timeouts do not bind its resolver: a name server that never answers
    // holds curl_easy_perform for as long as the system resolver tries. The transfer
    // runs on a thread of its own and the caller waits no longer than the total.
    std::thread(perform, transfer).detach();
    std::unique_lock<std::mutex> lock(transfer->mutex);
    if (!transfer->finished.wait_for(lock, std::chrono::milliseconds(totalMs),
                                     [&] { return transfer->done; })) {
        // The thread still owns a share of the transfer and may be writing to it, so its results
        // are not read here.
        ++abandoned;
        fail(ErrorTimeout, "The request did not finish in time");
        return false;
    }
    if (transfer->result != CURLE_OK) {
        fail(errorNumberFor(transfer->result),
             transfer->errorText[0] ? transfer->errorText : curl->easyStrerror(transfer->result));
        return false;
    }
    // A status such as 404 also arrives here, as a completed exchange; the caller judges it
    // through httpStatus.
    r->response = std::move(transfer->response);
    r->httpStatus = uint32_t(transfer->httpStatus);
    r->sent = true;
    return true;
}

uint32_t LinuxHttpClient::httpStatus(HttpHandle request) {
    Node* r = find(request, Kind::Request);
    return r && r->sent ? r->httpStatus : 0;
}

bool LinuxHttpClient::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    Node* r = find(request, Kind::Request);
    if (!r) return false;
    if (!r->sent) {
        // The failure of the send stays the last response information.
        return false;
    }
    // Each call goes on where the last one stopped. A 250-byte body read with a capacity of 100
    // gives 100, 100, 50 and then 0 bytes, still returning true, so a count of 0 marks the end for
    // a buffer with room.
    size_t left = r->response.size() - r->readOffset;
    size_t n = left < capacity ? left : capacity;
    std::memcpy(buffer, r->response.data() + r->readOffset, n);
    r->readOffset += n;
    *bytesRead = uint32_t(n);
    return true;
}

void LinuxHttpClient::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
    *error = lastError;
    // Leaves before `capacity - 1`, which would wrap to a huge unsigned number.
    if (capacity == 0) return;
    size_t n = lastText.size() < capacity - 1 ? lastText.size() : capacity - 1;
    std::memcpy(text, lastText.data(), n);
    text[n] = '\0';
}

// Closes this node alone; its children stay in the map until closed themselves.
bool LinuxHttpClient::closeHandle(HttpHandle handle) {
    if (nodes.erase(handle) == 1) return true;
    fail(ErrorInvalidHandle, "The handle is not valid");
    return false;
}

std::string LinuxHttpClient::canonicalize(const char* url) { return canonicalUrl(url); }

bool LinuxHttpClient::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    std::string canonical = canonicalize(url);
    if (canonical.size() + 1 > capacity) return false;
    std::memcpy(out, canonical.c_str(), canonical.size() + 1);
    return true;
}
