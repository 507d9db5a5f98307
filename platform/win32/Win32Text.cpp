/*
 * Converts one character at a time through the shared 1252 table, giving one output unit for each
 * input unit. The overloads with a length keep embedded zeros; the others stop at the first zero.
 * A null text gives an empty string.
 */
#include "platform/win32/Win32Text.h"

#include "platform/Cp1252.h"

wchar_t Win32Text::toWideChar(uint8_t byte) { return wchar_t(cp1252::toCodePoint(byte)); }

uint8_t Win32Text::toCp1252Char(uint32_t unit) {
    uint8_t byte = 0;
    return cp1252::toByte(unit, &byte) ? byte : 0;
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
        // Byte 0 is ambiguous: for unit 0 it is a real zero and stays, for another unit it means
        // no match and becomes the replacement character.
        out += (byte || unit == 0) ? char(byte) : cp1252::Unrepresentable;
    }
    return out;
}

std::string Win32Text::toCp1252(const wchar_t* text) {
    if (!text) return {};
    return toCp1252(text, std::char_traits<wchar_t>::length(text));
}
