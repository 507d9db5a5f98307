#include "platform/linux/TextCodec.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes that 1252 leaves unassigned.
constexpr uint16_t HighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return HighControls[byte - 0x80] ? HighControls[byte - 0x80] : uint32_t('?');
    return byte;
}

char byteOf(uint32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == codePoint)
            return char(0x80 + i);
    return '?';
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

namespace textcodec {

std::string toUtf8(const char* latin1)
{
    std::string out;
    if (!latin1)
        return out;
    for (const char* p = latin1; *p; ++p)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(*p)));
    return out;
}

std::string fromUtf8(const char* utf8)
{
    std::string out;
    if (!utf8)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp = *p;
        int more = 0;
        if (cp >= 0xF8) {
            out += '?';  // no such lead byte
            ++p;
            continue;
        }
        if (cp >= 0xF0) {
            cp &= 0x07;
            more = 3;
        } else if (cp >= 0xE0) {
            cp &= 0x0F;
            more = 2;
        } else if (cp >= 0xC0) {
            cp &= 0x1F;
            more = 1;
        } else if (cp >= 0x80) {
            out += '?';  // a stray continuation byte
            ++p;
            continue;
        }
        ++p;
        bool complete = true;
        for (int i = 0; i < more; ++i) {
            if ((*p & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        out += complete ? byteOf(cp) : '?';
    }
    return out;
}

}  // namespace textcodec
