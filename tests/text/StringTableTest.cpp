/*
 * Pins down the text format that StringTable parses, the rules of its lookup, and the contents of
 * the built-in language tables. A table is one string of |key|K|str|T entries; load splits it,
 * find returns the text of the first entry with exactly that key, or the missing text. The
 * built-in tables go through the same load, so their tests depend on the parsing rules checked
 * first. The test of the maker's address changes process-wide services and settings and has to put
 * them back for the tests that run after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Services.h"
#include "platform/scripted/ScriptedSettingsHive.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsStore.h"
#include "text/BuiltInTables.h"
#include "text/StringTable.h"

namespace {

struct ParseCase {
    const char* name;
    const char* table;
    const char* key;
    const char* expected;
};

// A key ends at the first |str|, and its text at the next |key| or the end of the string. So in
// "|key|[a]|str|x|str|y|key|[b]|str|B" the second |str| is plain text and [a] gives "x|str|y". In
// "|key|[a]|str|A|key|[b]" the last |key| still ends the text "A", but [b] has no |str| and yields
// no entry.
const ParseCase ParseCases[] = {
    {"last entry with empty text", "|key|[a]|str|A|key|[b]|str|", "[b]", ""},
    {"text keeps a |str| marker", "|key|[a]|str|x|str|y|key|[b]|str|B", "[a]", "x|str|y"},
    {"duplicate key finds the first", "|key|[a]|str|first|key|[a]|str|second", "[a]", "first"},
    {"keys are case-sensitive", "|key|[mnu_game]|str|Fråga", "[MNU_GAME]", "[translation missing]"},
    {"brackets belong to the key", "|key|[mnu_game]|str|Fråga", "mnu_game", "[translation missing]"},
    {"line feeds and returns stay", "|key|[a]|str|x\ny\r\n|key|[b]|str|B", "[a]", "x\ny\r\n"},
    {"empty key", "|key||str|nothing", "", "nothing"},
    {"an unfinished entry ends the table", "|key|[a]|str|A|key|[b]", "[a]", "A"},
    {"unfinished entry is not found", "|key|[a]|str|A|key|[b]", "[b]", "[translation missing]"},
    {"text before the first entry is ignored", "junk|key|[a]|str|A", "[a]", "A"},
    {"no entry at all", "plain text", "plain text", "[translation missing]"},
    {"empty table", "", "", "[translation missing]"},
};

TEST(StringTableParse, EdgeCases) {
    for (const ParseCase& c : ParseCases) {
        StringTable table;
        table.load(c.table);
        EXPECT_STREQ(c.expected, table.find(c.key)) << c.name;
    }
}

TEST(StringTableParse, NullTableAndNullKeyAreHarmless) {
    StringTable table;
    // builtInTable returns null for an unknown language, so loading its result directly depends on
    // null giving an empty table.
    table.load(nullptr);
    EXPECT_EQ(0, table.entryCount());
    EXPECT_STREQ(StringTable::MissingText, table.find(nullptr));
}

TEST(StringTableParse, LoadReplacesEverything) {
    StringTable table;
    table.load("|key|[a]|str|A|key|[b]|str|B");
    table.load("|key|[c]|str|C");
    EXPECT_EQ(1, table.entryCount());
    EXPECT_STREQ("[translation missing]", table.find("[a]"));
    EXPECT_STREQ("C", table.find("[c]"));
    table.clear();
    EXPECT_EQ(0, table.entryCount());
}

TEST(StringTableParse, TextsStayPutWhileTheTableGrows) {
    StringTable table;
    table.add("[first]", "1");
    const char* first = table.find("[first]");
    // All 500 entries share one key: add accepts duplicates. The number is there to make the
    // storage grow many times over.
    for (int i = 0; i < 500; ++i) table.add("[more]", "x");
    // Compares the addresses, not the characters. A caller may keep the pointer from find while
    // entries are added, so growth must not move texts already stored, not even one short enough
    // to sit inside a string object.
    EXPECT_EQ(first, table.find("[first]"));
    EXPECT_STREQ("1", first);
}

// A lookup repeated after the table changed must still find the first entry of the
// table as it is now, not the one it found before.
TEST(StringTableParse, RepeatedLookupsFollowTheTable) {
    StringTable table;
    table.load("|key|[x]|str|x|key|[y]|str|y|key|[a]|str|old");
    EXPECT_STREQ("old", table.find("[a]"));
    // [a] was the third entry before, and the third entry here is again an [a], but with the text
    // "third". A lookup that only checked whether its remembered position still held the key would
    // return that instead of "first".
    table.load("|key|[a]|str|first|key|[b]|str|b|key|[a]|str|third");
    EXPECT_STREQ("first", table.find("[a]"));
    EXPECT_STREQ("b", table.find("[b]"));
    EXPECT_STREQ("first", table.find("[a]"));
    table.load("|key|[b]|str|b");
    // The miss must not be remembered either: the two adds that follow make [a] findable, and the
    // earlier of them wins.
    EXPECT_STREQ(StringTable::MissingText, table.find("[a]"));
    table.add("[a]", "added");
    table.add("[a]", "added later");
    EXPECT_STREQ("added", table.find("[a]"));
    EXPECT_STREQ("added", table.find("[a]"));
    std::string key = "[b]";
    EXPECT_STREQ("b", table.find(key.c_str()));
    key = "[a]";  // the same buffer with another key
    // A lookup that recognised a repeated key by its address rather than its characters would
    // still answer "b" here.
    EXPECT_STREQ("added", table.find(key.c_str()));
    table.clear();
    EXPECT_STREQ(StringTable::MissingText, table.find("[a]"));
}

// The 31 keys in the order they stand in each built-in table. A key added to the tables belongs
// here at the same position, and the literal 31 in the tests has to change with it.
const std::vector<std::string> TableKeys = {"[mnu_game]",
                                            "[mnu_game_new]",
                                            "[mnu_game_start]",
                                            "[mnu_game_sound]",
                                            "[mnu_game_quit]",
                                            "[mnu_inet]",
                                            "[mnu_inet_send]",
                                            "[mnu_inet_client]",
                                            "[mnu_lang]",
                                            "[mnu_lang_swe]",
                                            "[mnu_lang_dan]",
                                            "[mnu_lang_nor]",
                                            "[bgrp_send]",
                                            "[bgrp_clientwww]",
                                            "[sendgame_head]",
                                            "[sendgame_body]",
                                            "[sendgame_sender]",
                                            "[sendgame_recipient]",
                                            "[sendgame_send]",
                                            "[sent_head]",
                                            "[sent_body]",
                                            "[ok]",
                                            "[cancel]",
                                            "[yes]",
                                            "[no]",
                                            "[yes_caps]",
                                            "[no_caps]",
                                            "[local_url]",
                                            "[intro_disclaimer]",
                                            "[world_text]",
                                            "[press_enter]"};

TEST(BuiltInTables, EveryLanguageHasTheThirtyKeysInOrder) {
    for (int language : {LanguageSwedish, LanguageDanish, LanguageNorwegian}) {
        StringTable table;
        table.load(builtInTable(language));
        // Stops the test on a wrong count, so that the loop does not ask for entries beyond the
        // end.
        ASSERT_EQ(31, table.entryCount()) << language;
        for (int i = 0; i < 31; ++i) {
            EXPECT_EQ(TableKeys[static_cast<size_t>(i)], table.keyAt(i)) << language;
            EXPECT_EQ(std::string::npos, table.textAt(i).find('@')) << "placeholder left";
        }
    }
}

// 3 and -1 lie just outside the valid range of 0 to 2. The result is null, not a fallback
// language.
TEST(BuiltInTables, OnlyThreeLanguages) {
    EXPECT_EQ(nullptr, builtInTable(3));
    EXPECT_EQ(nullptr, builtInTable(-1));
    EXPECT_EQ(nullptr, builtInTableTemplate(3));
}

TEST(BuiltInTables, DanishGameIsLatin1Bytes) {
    StringTable table;
    table.load(builtInTable(LanguageDanish));
    // Spelled out as bytes, so the check does not depend on how this source is encoded: 0xF8 is ø
    // and 0xE5 is å, one byte each, where UTF-8 would take two. The final 0 is compared as well,
    // so a longer text fails.
    const unsigned char expected[] = {'S', 'p', 0xF8, 'r', 'g', 's', 'm', 0xE5, 'l', 0};
    EXPECT_EQ(0, std::memcmp(expected, table.find("[mnu_game]"), sizeof(expected)));
    EXPECT_STREQ("[translation missing]", table.find("[MNU_GAME]"));
}

struct TextCase {
    int language;
    const char* key;
    const char* text;
};

// Compared byte for byte, so line breaks, spacing and spelling all count, and a text changed here
// must change in the table too. The accented letters in these literals have to be Latin-1 bytes in
// the test program, as they are in the tables.
const TextCase TextCases[] = {
    {LanguageSwedish, "[bgrp_send]", "Skicka Pellvik\ntill en vän"},
    {LanguageSwedish, "[no_caps]", "NEJ"},
    {LanguageNorwegian, "[no_caps]", "NEI"},
    {LanguageNorwegian, "[no]", "Nei"},
    {LanguageDanish, "[cancel]", "Afbryd"},
    {LanguageNorwegian, "[sendgame_sender]", "Din e-post adresse (avsändare):"},
    {LanguageSwedish, "[mnu_inet_client]", "www.kelvaros.example"},
    {LanguageDanish, "[bgrp_clientwww]", "www.kelvaros.example"},
    {LanguageSwedish, "[local_url]", "http://www.kelvaros.example/se_main.cfm"},
    {LanguageDanish, "[local_url]", "http://www.kelvaros.example/de_main.cfm"},
    {LanguageNorwegian, "[local_url]", "http://www.kelvaros.example/no_main.cfm"},
    {LanguageSwedish, "[world_text]",
     "Skriv in din fråga, så ger Pellvik dig sitt svar\n- besvaras endast med Ja eller Nej."},
    {LanguageDanish, "[world_text]",
     "Skriv dit sp<rgsmål, så giver Pellvik sit svar\n- besvares kun med Ja eller Nej."},
    {LanguageSwedish, "[intro_disclaimer]",
     "OBS!\nDetta är inte ett\npålitligt besluts-\nstödssystem och bör\ndärför endast "
     "användasför privat bruk när\ndu vill att Pellvik\nska avgöra.\nFör affärsmässiga\nbeslut "
     "rekommenderas\nKelvaros lösningar."},
    {LanguageNorwegian, "[sendgame_body]",
     "Skriv din e-post adresse i det første feltet og mottagers e-post adresse i det andre, og "
     "avslutt med å klikke på \"send\". Du blir automatisk tilkoblet til internett, og vår "
     "server kommer til å sende Pellvik, via e-post, til din bekjent med deg som "
     "avsender.\r\n\r\n"},
};

TEST(BuiltInTables, TextsAsWritten) {
    for (const TextCase& c : TextCases) {
        StringTable table;
        table.load(builtInTable(c.language));
        EXPECT_STREQ(c.text, table.find(c.key)) << c.language << " " << c.key;
    }
}

// The bitmap font has no ø or æ: the in-game texts use '<' and '>' for them.
TEST(BuiltInTables, InGameTextsUseTheFontCode) {
    // ø, æ, Ø and Æ in Latin-1. The letter å is not listed and may stay, as in "sp<rgsmål".
    const unsigned char letters[] = {0xF8, 0xE6, 0xD8, 0xC6};
    for (int language : {LanguageDanish, LanguageNorwegian}) {
        StringTable table;
        table.load(builtInTable(language));
        for (const char* key :
             {"[intro_disclaimer]", "[world_text]", "[press_enter]", "[yes_caps]", "[no_caps]"}) {
            for (unsigned char letter : letters) {
                // A key that was absent would pass here, since the missing text has none of these
                // letters; the test of the keys in order is what shows that they exist.
                EXPECT_EQ(nullptr, std::strchr(table.find(key), letter)) << language << key;
            }
        }
    }
}

TEST(BuiltInTables, MakerAddressComesFromTheSettings) {
    ScriptedSettingsHive hive;
    const auto previous = services().newSettingsBackend;
    // Set before the store is opened, so that the store works on the scripted hive instead of the
    // real settings.
    services().newSettingsBackend = hive.factory();
    SettingsStore store;
    ASSERT_TRUE(store.open("SOFTWARE\\vorra\\Fråga_Pellvik"));
    store.writeString("MakerWebAddress", "http://www.annan.example");
    builtInSettings().overrideFrom(store);

    StringTable table;
    table.load(builtInTable(LanguageNorwegian));
    EXPECT_STREQ("www.annan.example", table.find("[mnu_inet_client]"));
    EXPECT_STREQ("www.annan.example", table.find("[bgrp_clientwww]"));
    EXPECT_STREQ("http://www.annan.example/no_main.cfm", table.find("[local_url]"));

    builtInSettings().restoreDefaults();
    services().newSettingsBackend = previous;
}

TEST(BuiltInTables, LoadingTwiceGivesTheSameEntries) {
    StringTable table;
    table.load(builtInTable(LanguageNorwegian));
    // Holds copies, because the second load replaces the entries they came from. Equal texts show
    // that building a table leaves nothing behind that alters the next one.
    std::vector<std::string> first;
    for (int i = 0; i < table.entryCount(); ++i) first.push_back(table.textAt(i));
    table.load(builtInTable(LanguageNorwegian));
    ASSERT_EQ(31, table.entryCount());
    for (int i = 0; i < 31; ++i) EXPECT_EQ(first[static_cast<size_t>(i)], table.textAt(i));
}

}  // namespace
