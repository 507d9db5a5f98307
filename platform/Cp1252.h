#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Windows Latin-1 (code page 1252), the program's text encoding, against Unicode: the
// one table every platform edge converts through (GTK and the settings files in UTF-8,
// the Win32 W functions in UTF-16).
//
// Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same number; 0x80-0x9F hold
// the euro, the typographic quotes and a few letters. The five bytes 1252 leaves
// unassigned (0x81 0x8D 0x8F 0x90 0x9D) stand for the C1 controls of the same number,
// as Windows' own conversion has them: every byte survives a round trip. Characters
// 1252 lacks become '?' on the way in.
namespace cp1252 {

constexpr char Unrepresentable = '?';

uint32_t toCodePoint(uint8_t byte);
// False when 1252 has no byte for the code point.
bool toByte(uint32_t codePoint, uint8_t* byte);

// Appends the UTF-8 form of one code point below 0x10000.
void appendUtf8(std::string& out, uint32_t codePoint);
std::string toUtf8(const char* text);
// Malformed UTF-8 (a stray continuation, a cut sequence, an impossible lead byte)
// gives one '?' per fault, as a character 1252 lacks does.
std::string fromUtf8(const char* utf8);

}  // namespace cp1252
