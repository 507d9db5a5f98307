#pragma once
#include <string>
#include <vector>

#include "tests/online/ServiceRecord.h"

// The reference report server (tools/service-server) as a child process on loopback,
// for one test. Stopped on destruction.
class ServiceServer {
public:
    // `arguments` after the script, e.g. {"--status", "2"}.
    explicit ServiceServer(const std::vector<std::string>& arguments);
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    int port() const { return listenPort; }
    // The reports received so far.
    std::vector<ServiceRecord> reports() const;

private:
    int pid = -1;
    int listenPort = 0;
    std::string recordPath;
};
