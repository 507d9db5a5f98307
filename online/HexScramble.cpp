/*
 * XORs each byte with a repeating key and writes it as hex; the key starts again at its first byte
 * on every call.
 */
#include "online/HexScramble.h"

std::string hexScramble(std::string_view text, const uint8_t key[OnlineSettings::KeySize]) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        // For example, 0x41 with key byte 0x0F gives 0x4E, written "4E".
        uint8_t b = uint8_t(uint8_t(text[i]) ^ key[i % OnlineSettings::KeySize]);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}
