#include <gtest/gtest.h>

#include <cstring>

#include "engine/FontLetters.h"
#include "game/QuestionKeys.h"

namespace {

struct KeyCase {
    uint8_t key;
    uint8_t plain;
    uint8_t shifted;
};

// One row per accepted key character: what it types without and with Shift.
const KeyCase keyCases[] = {
    {'0', '0', '='},  {'1', '1', '!'},  {'2', '2', '"'},  {'3', '3', '#'},
    {'4', '4', '4'},  {'5', '5', '5'},  {'6', '6', '&'},  {'7', '7', '/'},
    {'8', '8', '('},  {'9', '9', ')'},  {'A', 'a', 'A'},  {'Z', 'z', 'Z'},
    {0xC5, 0xE5, 0xC5}, {0xE5, 0xE5, 0xC5},  // Å å
    {0xC4, 0xE4, 0xC4}, {0xE4, 0xE4, 0xC4},  // Ä ä
    {0xD6, 0xF6, 0xD6}, {0xF6, 0xF6, 0xD6},  // Ö ö
    {0xC6, '>', ']'},   {0xE6, '>', ']'},    // Æ æ drawn by the font's stand-ins
    {0xD8, '<', '['},   {0xF8, '<', '['},    // Ø ø
    {'+', '+', '?'},  {',', ',', ';'},  {'-', '-', '_'},  {'.', '.', ':'},
    {'\'', '\'', '*'},
};

TEST(QuestionKeys, EveryAcceptedKeyTypesItsCharacterWithAndWithoutShift) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << int(c.key));
        EXPECT_TRUE(questionkeys::accepts(c.key));
        EXPECT_EQ(c.plain, questionkeys::typed(c.key, false));
        EXPECT_EQ(c.shifted, questionkeys::typed(c.key, true));
    }
}

TEST(QuestionKeys, SpaceEnterAndOtherCharactersAreNotTyped) {
    const uint8_t refused[] = {' ', '\r', 0, 'a', 'z', '!', '<', '[', 0xE9, '\t', 0xFF, '/'};
    for (uint8_t c : refused) {
        EXPECT_FALSE(questionkeys::accepts(c)) << int(c);
    }
    EXPECT_TRUE(questionkeys::accepts(questionkeys::Backspace));
}

// Screen readers get the question with the stand-ins turned back into letters; that is
// only sound while no key types a stand-in character as itself.
TEST(QuestionKeys, EveryTypedCharacterReadsBackAsTheLetterTyped) {
    for (int c = 0; c < 256; ++c) {
        if (c == questionkeys::Backspace || !questionkeys::accepts(static_cast<uint8_t>(c))) {
            continue;
        }
        for (bool shift : {false, true}) {
            const uint8_t typed = questionkeys::typed(static_cast<uint8_t>(c), shift);
            const uint8_t letter = fontletters::letter(typed);
            SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c << " shift " << shift);
            EXPECT_EQ(typed, fontletters::standIn(letter));
            EXPECT_EQ(nullptr, std::strchr("<>[]", letter));
        }
    }
    const struct { uint8_t key; bool shift; uint8_t letter; } nordic[] = {
        {0xE6, false, 0xE6}, {0xE6, true, 0xC6}, {0xD8, false, 0xF8}, {0xF8, true, 0xD8},
    };
    for (const auto& n : nordic) {
        EXPECT_EQ(n.letter, fontletters::letter(questionkeys::typed(n.key, n.shift)));
    }
}

}  // namespace
