#include "tests/online/ServiceServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Reads one JSON string starting at the opening quote; `at` ends after the closing one.
std::string readJsonString(const std::string& line, size_t& at) {
    std::string out;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        char c = line[at];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        char e = line[++at];
        switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': out.push_back(char(std::stoi(line.substr(at + 1, 4), nullptr, 16))); at += 4; break;
        default: out.push_back(e); break;
        }
    }
    ++at;
    return out;
}

// A flat object of string values, as the server writes it.
std::vector<std::pair<std::string, std::string>> parseFlatObject(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t at = line.find('"');
    while (at != std::string::npos && at < line.size()) {
        std::string key = readJsonString(line, at);
        at = line.find('"', at);
        if (at == std::string::npos) break;
        std::string value = readJsonString(line, at);
        fields.emplace_back(key, value);
        at = line.find('"', at);
    }
    return fields;
}

}  // namespace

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
        std::vector<std::string> args = {"python3", SERVICE_SERVER_SCRIPT, "--port", "0", "--record", recordPath};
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
    if (first.rfind("PORT ", 0) == 0) listenPort = std::atoi(first.c_str() + 5);
}

ServiceServer::~ServiceServer() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::remove(recordPath.c_str());
}

std::vector<std::vector<std::pair<std::string, std::string>>> ServiceServer::reports() const {
    std::vector<std::vector<std::pair<std::string, std::string>>> all;
    std::ifstream in(recordPath);
    for (std::string line; std::getline(in, line);) all.push_back(parseFlatObject(line));
    return all;
}
