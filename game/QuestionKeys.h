#pragma once
#include <cstdint>

// The character mapping of the question entry: which unshifted key characters type
// anything, what Shift makes of them, and the font's stand-ins for æ, ø, Æ, Ø.
namespace questionkeys {

constexpr uint8_t Backspace = 8;

// Whether a key whose unshifted character is `c` takes part in typing.
bool accepts(uint8_t c);

// The character typed by an accepted key: Shift by the keyboard's table, otherwise
// lower case; then æ ø Æ Ø become the font's '>' '<' ']' '['.
uint8_t typed(uint8_t c, bool shift);

}  // namespace questionkeys
