#pragma once
#include <cstdint>

// The character mapping of the question entry: which unshifted key characters type
// anything, what Shift makes of them, and the font's stand-ins for æ, ø, Æ, Ø; and which
// characters a keyboard layout types go into the question as they are.
namespace questionkeys {

constexpr uint8_t Backspace = 8;

// Whether a key whose unshifted character is `c` takes part in typing.
bool accepts(uint8_t c);

// The character typed by an accepted key: Shift by the keyboard's table, otherwise
// lower case; then æ ø Æ Ø become the font's '>' '<' ']' '['.
uint8_t typed(uint8_t c, bool shift);

// Whether a character that the user's layout typed goes into the question as it is: one
// the font draws (digits, letters, å ä ö Å Ä Ö, its punctuation), or æ ø Æ Ø, which go in
// as the font's stand-ins. The blank is not (it comes from the keyboard device), nor are
// the four stand-in characters themselves, which the font draws as æ ø Æ Ø.
bool takesLayoutChar(uint8_t layoutChar);

// What one pressed key enters: the layout's character when takesLayoutChar, otherwise
// `typed` for the key's unshifted character when it is accepted; 0 when the key enters
// nothing. A layout character of 0 (none known) always falls back.
uint8_t entered(uint8_t unshifted, uint8_t layoutChar, bool shift);

}  // namespace questionkeys
