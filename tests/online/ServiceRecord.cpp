/*
 * Turns the server's record file into name and value pairs, one record per line, with a small
 * scanner that understands just flat objects of strings.
 */
#include "tests/online/ServiceRecord.h"

#include <fstream>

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
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u':
            out.push_back(char(std::stoi(line.substr(at + 1, 4), nullptr, 16)));
            at += 4;
            break;
        default:
            out.push_back(e);
            break;
        }
    }
    ++at;
    return out;
}

// A flat object of string values, as the server writes it.
ServiceRecord parseFlatObject(const std::string& line) {
    ServiceRecord fields;
    // The scan hops from quote to quote, so braces, colons and commas are skipped unread. In
    // {"a":"1"} the first string is the key and the next one its value.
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

std::vector<ServiceRecord> readServiceRecords(const std::string& path) {
    std::vector<ServiceRecord> all;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) all.push_back(parseFlatObject(line));
    return all;
}
