/*
 * Binds the internet library on demand and manages one session with one connection inside it.
 * Connecting binds first, then opens the session, sets its timeouts and opens the connection;
 * closing releases the two in reverse order. A step that fails leaves its status and message in
 * the caller's account and no handle open.
 */
#include "online/InternetLibrary.h"

#include <string>

const char* const InternetLibrary::functionNames[FunctionCount] = {
    "InternetOpenA",    "InternetConnectA", "InternetReadFile",    "InternetGetLastResponseInfoA",
    "HttpOpenRequestA", "HttpSendRequestA", "InternetCloseHandle", "InternetCanonicalizeUrlA",
};

namespace {
constexpr int32_t BindFailure = -1;
constexpr uint32_t ResponseInfoSize = 8192;
constexpr size_t ResponseMessageChars = 127;
}  // namespace

InternetLibrary::InternetLibrary(HttpClient* client, const OnlineSettings& config)
    : http(client), settings(config) {}

bool InternetLibrary::bind(ServiceAccount& account) {
    if (bound) return true;
    // Remembered apart from `bound`: if a function is missing, the next call skips the loading and
    // repeats only the look-ups.
    if (!moduleLoaded) {
        if (!http || !http->loadLibrary()) {
            account.status = BindFailure;
            setAccountText(account.message, "Kunde inte hitta WinInet.dll");
            return false;
        }
        moduleLoaded = true;
    }
    for (const char* name : functionNames) {
        if (!http->hasFunction(name)) {
            account.status = BindFailure;
            std::string text = std::string("Kunde inte hitta funktionen ") + name + " i WinInet.dll";
            setAccountText(account.message, text.c_str());
            return false;  // a later call tries again
        }
    }
    bound = true;
    return true;
}

bool InternetLibrary::connect(ServiceAccount& account) {
    if (!bind(account)) return false;
    internet = http->openSession(AgentName);
    if (!internet) {
        recordLastResponse(account);
        return false;
    }
    // Set before the connection is opened, so that the limits are already in place for it.
    http->setTimeouts(internet, settings.connectTimeoutMs, settings.receiveTimeoutMs);
    connectionHandle = http->connect(internet, settings.reportHost.c_str(), settings.reportPort);
    if (!connectionHandle) {
        recordLastResponse(account);
        // The session is closed and zeroed here because callers call close() only after a
        // successful connect.
        http->closeHandle(internet);
        internet = 0;
        return false;
    }
    return true;
}

// Zero handles are skipped and both are zeroed at the end, so a second call closes nothing twice.
void InternetLibrary::close() {
    if (!http) return;
    if (connectionHandle) http->closeHandle(connectionHandle);
    if (internet) http->closeHandle(internet);
    connectionHandle = 0;
    internet = 0;
}

int32_t InternetLibrary::recordLastResponse(ServiceAccount& account) {
    uint32_t error = 0;
    // Starts zeroed, so without a client the message becomes empty and the status 0.
    char text[ResponseInfoSize] = {};
    if (http) http->lastResponseInfo(&error, text, ResponseInfoSize);
    account.status = int32_t(error);
    setAccountText(account.message, text, ResponseMessageChars);
    return account.status;
}
