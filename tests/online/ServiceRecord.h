#pragma once
#include <string>
#include <utility>
#include <vector>

// One report as the reference server recorded it: the request's path, headers and the
// un-scrambled fields, name and value, in the order of its JSON line.
using ServiceRecord = std::vector<std::pair<std::string, std::string>>;

// Every record of the server's record file (one JSON object of strings per line);
// empty when the file cannot be read.
std::vector<ServiceRecord> readServiceRecords(const std::string& path);
