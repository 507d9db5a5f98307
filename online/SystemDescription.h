#pragma once
#include <string>

#include "platform/SystemFacts.h"

// The report's system description: the processor family and the operating system's
// version numbers, e.g. "CPU INTEL PENTIUM Ver 6.1 Build 7601".
std::string describeSystem(SystemFacts* facts);
