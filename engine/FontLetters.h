#pragma once
#include <cstdint>
#include <string>

// The bitmap font has no glyphs for æ, ø, Æ and Ø; it draws them with the glyphs of
// '>', '<', ']' and '['. Texts meant for the font (the typed question, the in-game
// string-table texts) store these stand-ins; everything read by people outside the
// game view (screen readers) wants the letters back.
namespace fontletters {

// The character the font text stores for `c`: a stand-in for æ ø Æ Ø, else `c`.
uint8_t standIn(uint8_t c);

// The letter a font text character shows: æ ø Æ Ø for the stand-ins, else `c`.
uint8_t letter(uint8_t c);

// `fontText` with every stand-in turned back into its letter (CP1252).
void toLetters(const char* fontText, std::string& out);

}  // namespace fontletters
