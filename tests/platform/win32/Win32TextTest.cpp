#include <gtest/gtest.h>

#include "platform/win32/Win32Text.h"

namespace {

struct CharCase {
    uint8_t latin1;
    wchar_t utf16;
};

// The letters of the three languages, the euro and quotes of the 0x80 row, and one of
// the five bytes 1252 leaves unassigned (passed through as its C1 control).
const CharCase charCases[] = {
    {0xE5, L'\u00E5'}, {0xE4, L'\u00E4'}, {0xF6, L'\u00F6'}, {0xC5, L'\u00C5'}, {0xC4, L'\u00C4'},
    {0xD6, L'\u00D6'}, {0xE6, L'\u00E6'}, {0xF8, L'\u00F8'}, {0xC6, L'\u00C6'}, {0xD8, L'\u00D8'},
    {0x80, L'\u20AC'}, {0x93, L'\u201C'}, {0x9F, L'\u0178'}, {0x81, L'\u0081'}, {'A', L'A'},
};

}  // namespace

TEST(Win32Text, EveryLanguageLetterRoundTripsThroughUtf16) {
    for (const CharCase& c : charCases) {
        EXPECT_EQ(Win32Text::toWideChar(c.latin1), c.utf16) << int(c.latin1);
        EXPECT_EQ(Win32Text::toCp1252Char(uint16_t(c.utf16)), c.latin1) << int(c.latin1);
    }
}

TEST(Win32Text, TitleConvertsBothWays) {
    EXPECT_EQ(Win32Text::toWide("Fråga Pellvik"), std::wstring(L"Fr\u00E5ga Pellvik"));
    EXPECT_EQ(Win32Text::toCp1252(L"Sp\u00F8rgsm\u00E5l"), std::string("Spørgsmål"));
}

TEST(Win32Text, CharactersOutside1252BecomeQuestionMarks) {
    EXPECT_EQ(Win32Text::toCp1252(L"a\u0416b"), std::string("a?b"));
    EXPECT_EQ(Win32Text::toCp1252Char(0x0416), 0);
}

TEST(Win32Text, ExplicitLengthKeepsEmbeddedTerminator) {
    const char bytes[] = {'a', 'b', '\0'};
    std::wstring wide = Win32Text::toWide(bytes, 3);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[2], L'\0');
    EXPECT_TRUE(Win32Text::toWide(nullptr).empty());
}
