#include <gtest/gtest.h>

#include <string>

#include "platform/MenuDefinition.h"

namespace {

// The top-level menu texts of the three languages and the blank item, in CP1252, with
// the text each toolkit is given.
struct MnemonicCase {
    const char* text;
    char mark;
    const char* marked;
};

const MnemonicCase mnemonicCases[] = {
    {"Fr\xE5ga", '&', "&Fr\xE5ga"},
    {"Sp\xF8rgsm\xE5l", '_', "_Sp\xF8rgsm\xE5l"},
    {"Internett", '&', "&Internett"},
    {"\xC5r", '&', "&\xC5r"},  // a letter outside ASCII opens the menu too
    {"[mnu_game]", '_', "[_mnu__game]"},  // the key before the first translation
    {"A&B", '&', "&A&&B"},
    {" ", '&', " "},  // the blank item opens nothing
    {"", '_', ""},
};

TEST(MenuMnemonic, TheFirstLetterOpensTheMenuAndTheTextComesBackWhole) {
    for (const MnemonicCase& c : mnemonicCases) {
        SCOPED_TRACE(c.text);
        const std::string marked = menuTextWithMnemonic(c.text, c.mark);
        EXPECT_EQ(c.marked, marked);
        EXPECT_EQ(c.text, menuTextWithoutMnemonic(marked, c.mark));
    }
}

}  // namespace
