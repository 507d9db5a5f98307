#pragma once
#include <cstdint>
#include <string>

// Conversions at the Win32 edge: texts inside the program are Windows Latin-1 (code
// page 1252); the W functions take and give UTF-16. The seam's one 1252 table
// (platform/Cp1252.h) rather than the system's code pages, so the result is the same
// on every system code page. Characters that 1252 cannot hold become '?' (0 from
// toCp1252Char).
class Win32Text {
public:
    static std::wstring toWide(const char* cp1252);
    static std::wstring toWide(const char* cp1252, size_t length);
    static std::string toCp1252(const wchar_t* utf16);
    static std::string toCp1252(const wchar_t* utf16, size_t length);
    // One UTF-16 unit as a 1252 byte; 0 when 1252 has no such character.
    static uint8_t toCp1252Char(uint32_t utf16);
    static wchar_t toWideChar(uint8_t cp1252);
};
