#include "platform/linux/LinuxHttpClient.h"

#include <curl/curl.h>

#include <cstring>

namespace {
// WinINet's error numbers for the failures a report meets.
constexpr uint32_t ErrorBase = 12000;
constexpr uint32_t ErrorTimeout = 12002;
constexpr uint32_t ErrorNameNotResolved = 12007;
constexpr uint32_t ErrorCannotConnect = 12029;
constexpr uint32_t ErrorConnectionAborted = 12030;
constexpr uint32_t ErrorInvalidHandle = 12018;

uint32_t errorNumberFor(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ErrorTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT: return ErrorCannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ErrorConnectionAborted;
    default: return ErrorBase + uint32_t(code);
    }
}

size_t keepBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    size_t room = LinuxHttpClient::MaxBody - body->size();
    body->append(data, n < room ? n : room);
    return n;  // the rest is read and dropped, so the server is not cut off mid-answer
}

struct CurlRequest {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlRequest() {
        curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};
}  // namespace

LinuxHttpClient::~LinuxHttpClient() {
    if (curlReady) curl_global_cleanup();
}

bool LinuxHttpClient::loadLibrary() {
    if (libraryMissing) return false;
    if (!curlReady) curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return curlReady;
}

bool LinuxHttpClient::hasFunction(const char* name) {
    return curlReady && missingFunctions.count(name) == 0;
}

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
    Node* c = find(r->parent, Kind::Connection);
    if (!c) return false;
    Node* s = find(c->parent, Kind::Session);
    if (!s) return false;

    CurlRequest curl;
    if (!curl.easy) {
        fail(ErrorBase + uint32_t(CURLE_FAILED_INIT), "No request could be made");
        return false;
    }
    std::string url = "http://" + c->host + ":" + std::to_string(c->port) + r->path;
    if (header && headerLength > 0) curl.headers = curl_slist_append(curl.headers, std::string(header, headerLength).c_str());
    // Sent at once: no waiting for a "100 Continue" that a simple server never sends.
    curl.headers = curl_slist_append(curl.headers, "Expect:");
    r->response.clear();
    r->readOffset = 0;
    r->sent = false;

    CURL* e = curl.easy;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r->verb.c_str());
    if (r->verb == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body ? body : "");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(bodyLength));
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, curl.headers);
    curl_easy_setopt(e, CURLOPT_USERAGENT, s->agent.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(s->connectMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(s->connectMs) + long(s->receiveMs));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r->response);

    CURLcode result = curl_easy_perform(e);
    if (result != CURLE_OK) {
        fail(errorNumberFor(result), errorText[0] ? errorText : curl_easy_strerror(result));
        r->response.clear();
        return false;
    }
    r->sent = true;
    return true;
}

bool LinuxHttpClient::readBody(HttpHandle request, char* buffer, uint32_t capacity, uint32_t* bytesRead) {
    Node* r = find(request, Kind::Request);
    if (!r) return false;
    if (!r->sent) {
        // The failure of the send stays the last response information.
        return false;
    }
    size_t left = r->response.size() - r->readOffset;
    size_t n = left < capacity ? left : capacity;
    std::memcpy(buffer, r->response.data() + r->readOffset, n);
    r->readOffset += n;
    *bytesRead = uint32_t(n);
    return true;
}

void LinuxHttpClient::lastResponseInfo(uint32_t* error, char* text, uint32_t capacity) {
    *error = lastError;
    if (capacity == 0) return;
    size_t n = lastText.size() < capacity - 1 ? lastText.size() : capacity - 1;
    std::memcpy(text, lastText.data(), n);
    text[n] = '\0';
}

bool LinuxHttpClient::closeHandle(HttpHandle handle) {
    if (nodes.erase(handle) == 1) return true;
    fail(ErrorInvalidHandle, "The handle is not valid");
    return false;
}

std::string LinuxHttpClient::canonicalize(const char* url) {
    static const char digits[] = "0123456789ABCDEF";
    std::string in = url ? url : "";
    size_t end = in.size();
    while (end > 0 && (in[end - 1] == ' ' || in[end - 1] == '\t' || in[end - 1] == '\r' || in[end - 1] == '\n')) --end;
    std::string out;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        bool unsafe = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
        if (unsafe) {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

bool LinuxHttpClient::canonicalizeUrl(const char* url, char* out, uint32_t capacity) {
    std::string canonical = canonicalize(url);
    if (canonical.size() + 1 > capacity) return false;
    std::memcpy(out, canonical.c_str(), canonical.size() + 1);
    return true;
}
