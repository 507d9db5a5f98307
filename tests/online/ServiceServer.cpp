/*
 * Runs the report server as a child process and learns its port from the first line it prints. The
 * constructor blocks until that line or the end of the output arrives, so port() is settled once
 * it returns.
 */
#include "tests/online/ServiceServer.h"

#include "tests/online/ServiceRecord.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

ServiceServer::ServiceServer(const std::vector<std::string>& arguments) {
    static int counter = 0;
    recordPath = ::testing::TempDir() + "service-server-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++counter) + ".jsonl";
    std::remove(recordPath.c_str());
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // Port 0 lets the system pick a free port, so the real one has to come back through the
        // pipe.
        std::vector<std::string> args = {"python3", SERVICE_SERVER_SCRIPT, "--port", "0", "--record",
                                         recordPath};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("python3", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string first;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') first.push_back(c);
    ::close(out[0]);
    // If python3 cannot be started, the pipe closes without a line and the port stays 0.
    if (first.rfind("PORT ", 0) == 0) listenPort = std::atoi(first.c_str() + 5);
}

ServiceServer::~ServiceServer() {
    // pid is still -1 when the pipe or fork failed, and kill(-1) would signal every process it may
    // reach.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::remove(recordPath.c_str());
}

std::vector<ServiceRecord> ServiceServer::reports() const { return readServiceRecords(recordPath); }
