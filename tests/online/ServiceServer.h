#pragma once
#include <string>
#include <vector>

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
    // The fields of the reports received so far, one map per report, from its JSON line.
    std::vector<std::vector<std::pair<std::string, std::string>>> reports() const;

private:
    int pid = -1;
    int listenPort = 0;
    std::string recordPath;
};
