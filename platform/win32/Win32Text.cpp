#include "platform/win32/Win32Text.h"

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes that 1252 leaves
// unassigned, which Windows passes through as the C1 control of the same number.
constexpr uint16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

wchar_t Win32Text::toWideChar(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0 && HighControls[byte - 0x80]) return wchar_t(HighControls[byte - 0x80]);
    return wchar_t(byte);
}

uint8_t Win32Text::toCp1252Char(uint32_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return uint8_t(unit);
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == unit) return uint8_t(0x80 + i);
        if (HighControls[i] == 0 && unit == uint32_t(0x80 + i)) return uint8_t(unit);
    }
    return 0;
}

std::wstring Win32Text::toWide(const char* text, size_t length) {
    std::wstring out;
    if (!text) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out += toWideChar(static_cast<uint8_t>(text[i]));
    return out;
}

std::wstring Win32Text::toWide(const char* text) {
    if (!text) return {};
    return toWide(text, std::char_traits<char>::length(text));
}

std::string Win32Text::toCp1252(const wchar_t* text, size_t length) {
    std::string out;
    if (!text) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t unit = static_cast<uint16_t>(text[i]);
        uint8_t byte = toCp1252Char(unit);
        out += (byte || unit == 0) ? char(byte) : '?';
    }
    return out;
}

std::string Win32Text::toCp1252(const wchar_t* text) {
    if (!text) return {};
    return toCp1252(text, std::char_traits<wchar_t>::length(text));
}
