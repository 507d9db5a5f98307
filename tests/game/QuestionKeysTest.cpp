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
    {'0', '0', '='},    {'1', '1', '!'},    {'2', '2', '"'},    {'3', '3', '#'},    {'4', '4', '4'},
    {'5', '5', '5'},    {'6', '6', '&'},    {'7', '7', '/'},    {'8', '8', '('},    {'9', '9', ')'},
    {'A', 'a', 'A'},    {'Z', 'z', 'Z'},    {0xC5, 0xE5, 0xC5}, {0xE5, 0xE5, 0xC5},  // Å å
    {0xC4, 0xE4, 0xC4}, {0xE4, 0xE4, 0xC4},                                          // Ä ä
    {0xD6, 0xF6, 0xD6}, {0xF6, 0xF6, 0xD6},                                          // Ö ö
    {0xC6, '>', ']'},   {0xE6, '>', ']'},  // Æ æ drawn by the font's stand-ins
    {0xD8, '<', '['},   {0xF8, '<', '['},  // Ø ø
    {'+', '+', '?'},    {',', ',', ';'},    {'-', '-', '_'},    {'.', '.', ':'},    {'\'', '\'', '*'},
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
    // Every character a layout types into the question reads back as itself.
    for (int c = 1; c < 256; ++c) {
        const uint8_t entered = questionkeys::entered(0, static_cast<uint8_t>(c), false);
        if (entered == 0) {
            continue;
        }
        EXPECT_EQ(c, fontletters::letter(entered)) << "layout character 0x" << std::hex << c;
    }
    const struct {
        uint8_t key;
        bool shift;
        uint8_t letter;
    } nordic[] = {
        {0xE6, false, 0xE6},
        {0xE6, true, 0xC6},
        {0xD8, false, 0xF8},
        {0xF8, true, 0xD8},
    };
    for (const auto& n : nordic) {
        EXPECT_EQ(n.letter, fontletters::letter(questionkeys::typed(n.key, n.shift)));
    }
}

// A key of a real layout: the character it reports unshifted (upper case, as the key
// scan sees it), what the layout types with it without and with Shift (0: nothing, a
// dead key), and what goes into the question for each.
struct LayoutKey {
    const char* key;
    uint8_t unshifted;
    uint8_t plain;
    uint8_t shifted;
    uint8_t enteredPlain;
    uint8_t enteredShifted;
};

// The Swedish, Danish and Norwegian main blocks, row by row. Every key gives what the
// fixed Nordic rule gives; the one key whose own character is new is the Norwegian
// backslash, which types a glyph the font has.
const LayoutKey Swedish[] = {
    {"§", 0xA7, 0xA7, 0xBD, 0, 0},
    {"1", '1', '1', '!', '1', '!'},
    {"2", '2', '2', '"', '2', '"'},
    {"3", '3', '3', '#', '3', '#'},
    {"4", '4', '4', 0xA4, '4', '4'},
    {"5", '5', '5', '%', '5', '5'},
    {"6", '6', '6', '&', '6', '&'},
    {"7", '7', '7', '/', '7', '/'},
    {"8", '8', '8', '(', '8', '('},
    {"9", '9', '9', ')', '9', ')'},
    {"0", '0', '0', '=', '0', '='},
    {"+", '+', '+', '?', '+', '?'},
    {"´", 0xB4, 0, 0, 0, 0},
    {"q", 'Q', 'q', 'Q', 'q', 'Q'},
    {"å", 0xC5, 0xE5, 0xC5, 0xE5, 0xC5},
    {"¨", 0xA8, 0, 0, 0, 0},
    {"a", 'A', 'a', 'A', 'a', 'A'},
    {"ö", 0xD6, 0xF6, 0xD6, 0xF6, 0xD6},
    {"ä", 0xC4, 0xE4, 0xC4, 0xE4, 0xC4},
    {"'", '\'', '\'', '*', '\'', '*'},
    {"<", '<', '<', '>', 0, 0},
    {"z", 'Z', 'z', 'Z', 'z', 'Z'},
    {",", ',', ',', ';', ',', ';'},
    {".", '.', '.', ':', '.', ':'},
    {"-", '-', '-', '_', '-', '_'},
};
const LayoutKey Danish[] = {
    {"½", 0xBD, 0xBD, 0xA7, 0, 0},     {"2", '2', '2', '"', '2', '"'},      {"3", '3', '3', '#', '3', '#'},
    {"4", '4', '4', 0xA4, '4', '4'},   {"0", '0', '0', '=', '0', '='},      {"+", '+', '+', '?', '+', '?'},
    {"´", 0xB4, 0, 0, 0, 0},           {"å", 0xC5, 0xE5, 0xC5, 0xE5, 0xC5}, {"¨", 0xA8, 0, 0, 0, 0},
    {"æ", 0xC6, 0xE6, 0xC6, '>', ']'}, {"ø", 0xD8, 0xF8, 0xD8, '<', '['},   {"'", '\'', '\'', '*', '\'', '*'},
    {"<", '<', '<', '>', 0, 0},        {"m", 'M', 'm', 'M', 'm', 'M'},      {",", ',', ',', ';', ',', ';'},
    {"-", '-', '-', '_', '-', '_'},
};
const LayoutKey Norwegian[] = {
    {"|", '|', '|', 0xA7, 0, 0},       {"2", '2', '2', '"', '2', '"'},    {"5", '5', '5', '%', '5', '5'},
    {"+", '+', '+', '?', '+', '?'},    {"\\", '\\', '\\', 0, '\\', 0},    {"å", 0xC5, 0xE5, 0xC5, 0xE5, 0xC5},
    {"ø", 0xD8, 0xF8, 0xD8, '<', '['}, {"æ", 0xC6, 0xE6, 0xC6, '>', ']'}, {"'", '\'', '\'', '*', '\'', '*'},
    {"<", '<', '<', '>', 0, 0},        {".", '.', '.', ':', '.', ':'},    {"-", '-', '-', '_', '-', '_'},
};

// The US and German layouts: the key caps' characters where the font has them, the
// Nordic rule for the rest.
const LayoutKey American[] = {
    {"`", '`', '`', '~', 0, '~'},     {"2", '2', '2', '@', '2', '@'}, {"4", '4', '4', '$', '4', '4'},
    {"6", '6', '6', '^', '6', '&'},   {"7", '7', '7', '&', '7', '&'}, {"8", '8', '8', '*', '8', '*'},
    {"9", '9', '9', '(', '9', '('},   {"0", '0', '0', ')', '0', ')'}, {"-", '-', '-', '_', '-', '_'},
    {"=", '=', '=', '+', '=', '+'},   {"[", '[', '[', '{', 0, 0},     {"]", ']', ']', '}', 0, 0},
    {"\\", '\\', '\\', '|', '\\', 0}, {";", ';', ';', ':', ';', ':'}, {"'", '\'', '\'', '"', '\'', '"'},
    {",", ',', ',', '<', ',', ';'},   {".", '.', '.', '>', '.', ':'}, {"/", '/', '/', '?', '/', '?'},
};
const LayoutKey German[] = {
    {"^", '^', 0, 0, 0, 0},
    {"2", '2', '2', '"', '2', '"'},
    {"3", '3', '3', 0xA7, '3', '#'},
    {"7", '7', '7', '/', '7', '/'},
    {"ß", 0xDF, 0xDF, '?', 0, '?'},
    {"z", 'Z', 'z', 'Z', 'z', 'Z'},
    {"ü", 0xDC, 0xFC, 0xDC, 0, 0},
    {"+", '+', '+', '*', '+', '*'},
    {"ö", 0xD6, 0xF6, 0xD6, 0xF6, 0xD6},
    {"ä", 0xC4, 0xE4, 0xC4, 0xE4, 0xC4},
    {"#", '#', '#', '\'', '#', '\''},
    {"<", '<', '<', '>', 0, 0},
    {",", ',', ',', ';', ',', ';'},
    {"-", '-', '-', '_', '-', '_'},
};

struct Layout {
    const char* name;
    const LayoutKey* keys;
    size_t count;
    bool nordic;
};

template <size_t N>
Layout layout(const char* name, const LayoutKey (&keys)[N], bool nordic) {
    return {name, keys, N, nordic};
}

TEST(QuestionKeys, EachLayoutsKeysEnterTheirCharactersWithAndWithoutShift) {
    const Layout layouts[] = {layout("se", Swedish, true), layout("dk", Danish, true),
                              layout("no", Norwegian, true), layout("us", American, false),
                              layout("de", German, false)};
    for (const Layout& l : layouts) {
        for (size_t i = 0; i < l.count; ++i) {
            const LayoutKey& k = l.keys[i];
            SCOPED_TRACE(testing::Message() << l.name << " key " << k.key);
            EXPECT_EQ(k.enteredPlain, questionkeys::entered(k.unshifted, k.plain, false));
            EXPECT_EQ(k.enteredShifted, questionkeys::entered(k.unshifted, k.shifted, true));
            // On the Nordic layouts the fixed rule alone, for a press whose character
            // was not seen, gives the same for every key it takes.
            if (l.nordic && questionkeys::accepts(k.unshifted)) {
                EXPECT_EQ(k.enteredPlain, questionkeys::entered(k.unshifted, 0, false));
                EXPECT_EQ(k.enteredShifted, questionkeys::entered(k.unshifted, 0, true));
            }
        }
    }
}

// AltGr, Caps Lock and Ctrl without Shift: the character they make is entered where the
// font has it, the key's own rule otherwise.
TEST(QuestionKeys, OtherModifiersEnterTheirCharacterWhereTheFontHasIt) {
    struct Case {
        const char* key;
        uint8_t unshifted;
        uint8_t layoutChar;
        uint8_t entered;
    };
    const Case cases[] = {
        {"AltGr 2 (se)", '2', '@', '@'},   {"AltGr q (de)", 'Q', '@', '@'},
        {"AltGr ä (se)", 0xC4, 0xE6, '>'}, {"AltGr ö (se)", 0xD6, 0xF8, '<'},
        {"AltGr + (se)", '+', '\\', '\\'}, {"AltGr 7 (se)", '7', '{', '7'},
        {"AltGr e (se)", 'E', 0x80, 'e'},  {"Caps Lock a", 'A', 'A', 'A'},
        {"Caps Lock ö", 0xD6, 0xD6, 0xD6}, {"Ctrl a", 'A', 0x01, 'a'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entered, questionkeys::entered(c.unshifted, c.layoutChar, false)) << c.key;
    }
}

TEST(QuestionKeys, TheBlankAndTheStandInCharactersAreNotTakenFromTheLayout) {
    for (uint8_t c : {uint8_t(' '), uint8_t('<'), uint8_t('>'), uint8_t('['), uint8_t(']'), uint8_t(0),
                      uint8_t('\r'), uint8_t(8), uint8_t('$'), uint8_t(0xE9)}) {
        EXPECT_FALSE(questionkeys::takesLayoutChar(c)) << int(c);
    }
    for (uint8_t c : {uint8_t('@'), uint8_t('~'), uint8_t('\\'), uint8_t('?'), uint8_t(0xC6), uint8_t(0xF8),
                      uint8_t('z'), uint8_t(0xD6)}) {
        EXPECT_TRUE(questionkeys::takesLayoutChar(c)) << int(c);
    }
}

}  // namespace
