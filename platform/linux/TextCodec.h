#pragma once
#include <string>

// Conversions at the GTK edge: texts inside the program are Windows Latin-1 (code
// page 1252), GTK takes and gives UTF-8. Both go through the seam's one 1252 table
// (platform/Cp1252.h); characters that 1252 cannot hold become '?'.
namespace textcodec {
std::string toUtf8(const char* latin1);
std::string fromUtf8(const char* utf8);
}  // namespace textcodec
