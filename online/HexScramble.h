#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "online/OnlineSettings.h"

// The scrambled form of a report value, as the report server expects it: for byte i,
// two upper-case hex digits of (byte XOR key[i mod 8]). Twice as long as the text, only
// 0-9 and A-F, so it needs no escaping in the form body.
std::string hexScramble(std::string_view text, const uint8_t key[OnlineSettings::KeySize]);
