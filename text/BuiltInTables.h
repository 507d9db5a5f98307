#pragma once

// The "language" setting's values and the tables they choose.
constexpr int LanguageSwedish = 0;
constexpr int LanguageDanish = 1;
constexpr int LanguageNorwegian = 2;

// The built-in string table of a language, ready for StringTable::load, with the
// maker's host name and web address (BuiltInSettings) filled in as they are at the
// call. Null for any other language value. The text stays valid until the next call
// for the same language.
const char* builtInTable(int language);

// The same table before the maker's address is filled in: "@HOST@" stands for the host
// name, "@ADDR@" for the web address. Null for any other language value.
const char* builtInTableTemplate(int language);
