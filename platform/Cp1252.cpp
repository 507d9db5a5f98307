/*
 * Converts text between Windows-1252 and UTF-8 by way of code points. toUtf8 maps each byte with
 * toCodePoint and writes it with appendUtf8; fromUtf8 decodes a sequence and looks for its byte
 * with toByte. The two encodings differ from a plain one-to-one mapping only in bytes 0x80 to
 * 0x9F, which HighRow covers. Null text gives an empty string in both directions.
 */
#include "platform/Cp1252.h"

namespace {

constexpr uint8_t FirstHigh = 0x80;
constexpr int HighCount = 32;

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes 1252 leaves unassigned.
constexpr uint16_t HighRow[HighCount] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool inHighRow(uint32_t value) { return value >= FirstHigh && value < FirstHigh + HighCount; }

}  // namespace

namespace cp1252 {

uint32_t toCodePoint(uint8_t byte) {
    // 0x80 gives 0x20AC from the table; the unassigned 0x81 and bytes outside the row, such as
    // 0xE5, keep their value.
    if (inHighRow(byte) && HighRow[byte - FirstHigh] != 0) return HighRow[byte - FirstHigh];
    return byte;
}

bool toByte(uint32_t codePoint, uint8_t* byte) {
    // The unassigned bytes are their own C1 controls; the other C1 controls have no byte.
    if (inHighRow(codePoint)) {
        // Byte 0x80 already stands for 0x20AC, so code point 0x80 has to be refused, while 0x81
        // passes.
        if (HighRow[codePoint - FirstHigh] != 0) return false;
        *byte = uint8_t(codePoint);
        return true;
    }
    if (codePoint <= 0xFF) {
        *byte = uint8_t(codePoint);
        return true;
    }
    // Only values above 0xFF get here, so the table's 0 entries can't match.
    for (int i = 0; i < HighCount; ++i) {
        if (HighRow[i] == codePoint) {
            *byte = uint8_t(FirstHigh + i);
            return true;
        }
    }
    return false;
}

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are the most written, so cp must not exceed 0xFFFF; the table's values stay
        // below that. 0x20AC becomes E2 82 AC.
        out += char(0xE0 | ((cp >> 12) & 0x0F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) appendUtf8(out, toCodePoint(static_cast<uint8_t>(*p)));
    return out;
}

std::string fromUtf8(const char* utf8) {
    std::string out;
    if (!utf8) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t cp = *p;
        int more = 0;
        if (cp >= 0xF8 || (cp >= 0x80 && cp < 0xC0)) {
            out += Unrepresentable;  // no such lead byte, or a stray continuation byte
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
        }
        ++p;
        bool complete = true;
        for (int i = 0; i < more; ++i) {
            // Also stops at the terminating zero, so a cut-off sequence isn't read past the end.
            // The byte that breaks it is not consumed: C3 41 gives one Unrepresentable and then
            // "A".
            if ((*p & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        uint8_t byte = 0;
        // A whole sequence yields one character, so a four-byte one without a 1252 byte leaves a
        // single Unrepresentable.
        out += complete && toByte(cp, &byte) ? char(byte) : Unrepresentable;
    }
    return out;
}

}  // namespace cp1252
