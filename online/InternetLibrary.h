#pragma once
#include <cstdint>

#include "online/OnlineSettings.h"
#include "online/ServiceAccount.h"
#include "platform/HttpClient.h"

// The internet library, bound on first use so the game starts and runs without it and
// only the online features fail. Holds the session and the connection of the current
// use; each use (a report, a link) opens and closes its own. Failures go into the
// caller's account record (status, message), never to the screen.
class InternetLibrary {
public:
    static constexpr int FunctionCount = 8;
    // The functions the binding needs, in the order they are looked up.
    static const char* const functionNames[FunctionCount];
    static constexpr const char* AgentName = "SpelHttp";

    // `http` may be null (no client on this platform): every use then fails as a
    // missing library. Neither argument is owned; both outlive this object.
    InternetLibrary(HttpClient* http, const OnlineSettings& settings);

    // Binds the library if needed, opens a session and a connection to the report host.
    // False with the failure in `account` otherwise.
    bool connect(ServiceAccount& account);
    // Closes the connection, then the session. After a successful connect.
    void close();
    // The library's last response information into status and message (127 characters).
    // Returns the error number.
    int32_t recordLastResponse(ServiceAccount& account);

    HttpClient* client() const { return http; }
    HttpHandle connection() const { return connectionHandle; }

private:
    bool bind(ServiceAccount& account);

    HttpClient* http = nullptr;
    const OnlineSettings& settings;
    bool moduleLoaded = false;  // never unloaded once set
    bool bound = false;         // all eight functions were found
    HttpHandle internet = 0;
    HttpHandle connectionHandle = 0;
};
