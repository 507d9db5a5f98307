/*
 * Trims the end of a link first, then escapes it byte by byte, so trailing blanks never become
 * %20; null gives an empty string.
 */
#include "platform/UrlCanonical.h"

#include <cstring>

std::string canonicalUrl(const char* url) {
    static const char digits[] = "0123456789ABCDEF";
    std::string in = url ? url : "";
    size_t end = in.size();
    while (end > 0 &&
           (in[end - 1] == ' ' || in[end - 1] == '\t' || in[end - 1] == '\r' || in[end - 1] == '\n'))
        --end;
    std::string out;
    for (size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        bool unsafe = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
        if (unsafe) {
            // High nibble first: byte 0xE5 becomes %E5. Escaping a result again changes nothing.
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}
