/*
 * Answers each query from a public field, so a test's assignment shows at the next call; the
 * defaults keep runs independent of the real machine.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/SystemFacts.h"

// Fixed facts about a made-up computer, changeable by tests.
class ScriptedSystemFacts : public SystemFacts {
public:
    OsVersion osVersion() override { return version; }
    uint32_t processorType() override { return processor; }
    std::string executablePath() override { return path; }

    OsVersion version{5, 1, 2600};
    uint32_t processor = 586;
    std::string path = "C:\\Program Files\\vorra\\Fraga Pellvik\\Pellvik.exe";
};
