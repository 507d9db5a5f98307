/*
 * Keeps the main menu as a constant table and converts item texts to and from a toolkit's mnemonic
 * notation, working byte by byte on single-byte text.
 */
#include "platform/MenuDefinition.h"

// The table is built on the first call and lives until the program exits, so callers may keep the
// reference.
const std::vector<MenuTopDefinition>& mainMenuDefinition() {
    static const std::vector<MenuTopDefinition> menu = {
        {{"[mnu_game]", 0, false},
         {{"[mnu_game_new]", 40001, false},
          {"[mnu_game_start]", 40028, false},
          {"[mnu_game_sound]", 40040, false, true},
          {"[mnu_game_quit]", 40024, false}}},
        {{"[mnu_inet]", 0, false}, {{"[mnu_inet_send]", 40031, false}, {"[mnu_inet_client]", 40009, false}}},
        {{"[mnu_lang]", 0, false},
         {{"[mnu_lang_swe]", 40026, false},
          {"[mnu_lang_dan]", 40036, false},
          {"[mnu_lang_nor]", 40037, false}}},
        {{" ", 65535, true}, {}},
    };
    return menu;
}

namespace {

// ASCII letters and digits, and CP1252's letters from À on (not × and ÷).
bool opensMenu(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

}  // namespace

std::string menuTextWithMnemonic(const std::string& text, char mark) {
    std::string out;
    bool marked = false;
    for (char c : text) {
        // Tested before the letter rule, so a literal mark is doubled and never taken as the
        // mnemonic: with '&', "Fish & chips" becomes "&Fish && chips".
        if (c == mark) {
            out += mark;
        } else if (!marked && opensMenu(static_cast<unsigned char>(c))) {
            out += mark;
            marked = true;
        }
        out += c;
    }
    return out;
}

std::string menuTextWithoutMnemonic(const std::string& text, char mark) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and copies the next character unexamined, so "&&" gives one '&'; a lone
        // mark at the end stays.
        if (text[i] == mark && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}
