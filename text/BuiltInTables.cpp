/*
 * Supplies the text of the string table in three languages, with the maker's host name and web
 * address filled in at each call. Every language has a constant template, which
 * builtInTableTemplate picks by number. builtInTable copies that template into a static string
 * kept for the language and replaces the two markers in the copy. The templates themselves stay
 * unchanged, so each call starts from the markers again and picks up the settings of that moment.
 */
#include "text/BuiltInTables.h"

#include <string>

#include "settings/BuiltInSettings.h"

namespace {

// Has to match the spelling in the tables exactly; a marker written differently there would reach
// the user as it stands.
constexpr const char HostPlaceholder[] = "@HOST@";
// The tables put a slash and a page name after this marker, so the address "A" becomes
// "A/se_main.cfm", and an address ending in a slash would give two.
constexpr const char AddressPlaceholder[] = "@ADDR@";

// The Danish and Norwegian in-game texts are in the bitmap font's code: '<' is ø and
// '>' is æ. Menu, button and dialog texts use the real letters.
constexpr const char SwedishTable[] =
    "|key|[mnu_game]|str|Fråga"
    "|key|[mnu_game_new]|str|Ny fråga (F1)"
    "|key|[mnu_game_start]|str|Starta (enter)"
    "|key|[mnu_game_sound]|str|Ljud"
    "|key|[mnu_game_quit]|str|Avsluta (Alt+F4)"
    "|key|[mnu_inet]|str|Internet"
    "|key|[mnu_inet_send]|str|Skicka Pellvik till en vän"
    "|key|[mnu_inet_client]|str|@HOST@"
    "|key|[mnu_lang]|str|Language"
    "|key|[mnu_lang_swe]|str|Swedish"
    "|key|[mnu_lang_dan]|str|Danish"
    "|key|[mnu_lang_nor]|str|Norwegian"
    "|key|[bgrp_send]|str|Skicka Pellvik\ntill en vän"
    "|key|[bgrp_clientwww]|str|@HOST@"
    "|key|[sendgame_head]|str|Skicka Pellvik till en vän"
    "|key|[sendgame_body]|str|Skriv din e-postadress i det första fältet och din väns "
    "e-postadress i det andra och avsluta med att klicka på [Skicka]. Du kommer då "
    "automatiskt att anslutas till Internet och vår server kommer att skicka Pellvik via "
    "e-post till din vän med dig som avsändare.\r\n\r\n"
    "|key|[sendgame_sender]|str|Din e-postadress (avsändare):"
    "|key|[sendgame_recipient]|str|Din väns e-postadress (mottagare):"
    "|key|[sendgame_send]|str|Skicka"
    "|key|[sent_head]|str|Spelet är nu skickat"
    "|key|[sent_body]|str|Vill du skicka pellvik till fler vänner nu?"
    "|key|[ok]|str|OK"
    "|key|[cancel]|str|Avbryt"
    "|key|[yes]|str|Ja"
    "|key|[no]|str|Nej"
    "|key|[yes_caps]|str|JA"
    "|key|[no_caps]|str|NEJ"
    "|key|[local_url]|str|@ADDR@/se_main.cfm"
    "|key|[intro_disclaimer]|str|OBS!\nDetta är inte ett\npålitligt besluts-\nstödssystem och "
    "bör\ndärför endast användasför privat bruk när\ndu vill att Pellvik\nska avgöra.\nFör "
    "affärsmässiga\nbeslut rekommenderas\nKelvaros lösningar."
    "|key|[world_text]|str|Skriv in din fråga, så ger Pellvik dig sitt svar\n- besvaras "
    "endast med Ja eller Nej."
    "|key|[press_enter]|str|Tryck Enter";

// Holds the same keys as the Swedish table; a key left out of one language would show up there as
// StringTable::MissingText. The compiler joins the quoted pieces with nothing between them, so a
// text that runs over several lines carries its own blanks at the breaks, and a blank before
// "|key|" would become part of the text in front of it. As an example of the font code,
// [world_text] has "sp<rgsmål" where the menu has "spørgsmål".
constexpr const char DanishTable[] =
    "|key|[mnu_game]|str|Spørgsmål"
    "|key|[mnu_game_new]|str|Nyt spørgsmål (F1)"
    "|key|[mnu_game_start]|str|Start (enter)"
    "|key|[mnu_game_sound]|str|Lyd"
    "|key|[mnu_game_quit]|str|Afslut (Alt+F4)"
    "|key|[mnu_inet]|str|Internet"
    "|key|[mnu_inet_send]|str|Send Pellvik til en ven"
    "|key|[mnu_inet_client]|str|@HOST@"
    "|key|[mnu_lang]|str|Language"
    "|key|[mnu_lang_swe]|str|Swedish"
    "|key|[mnu_lang_dan]|str|Danish"
    "|key|[mnu_lang_nor]|str|Norwegian"
    "|key|[bgrp_send]|str|Send Pellvik\ntil en ven"
    "|key|[bgrp_clientwww]|str|@HOST@"
    "|key|[sendgame_head]|str|Send Pellvik til en ven"
    "|key|[sendgame_body]|str|Skriv din e-mail adresse i det første felt, og din vens "
    "e-mail adresse i det andet og afslut med at klikke på (SEND). Du bliver så automatisk "
    "koblet til internettet, og vor server vil sende Pellvik via e-mail til din ven med dig "
    "som afsender.\r\n\r\n"
    "|key|[sendgame_sender]|str|Din e-mail adresse (afsender):"
    "|key|[sendgame_recipient]|str|Din vens e-mail adresse (modtager):"
    "|key|[sendgame_send]|str|Send"
    "|key|[sent_head]|str|Spillet er nu sendt"
    "|key|[sent_body]|str|Vil du sende Pellvik til flere venner nu?"
    "|key|[ok]|str|OK"
    "|key|[cancel]|str|Afbryd"
    "|key|[yes]|str|Ja"
    "|key|[no]|str|Nej"
    "|key|[yes_caps]|str|JA"
    "|key|[no_caps]|str|NEJ"
    "|key|[local_url]|str|@ADDR@/de_main.cfm"
    "|key|[intro_disclaimer]|str|OBS!\nDette er ikke et\ntrov>rdigt beslut-\nningsst<ttesystem "
    "og\nb<r derfor udelukkendeanvendes til privat\nbrug, når du vil lade\nPellvik råde.\nFor "
    "professionel brug\nanbefales Kelvaros\nl<sninger."
    "|key|[world_text]|str|Skriv dit sp<rgsmål, så giver Pellvik sit svar\n- besvares kun med "
    "Ja eller Nej."
    "|key|[press_enter]|str|Tryck Enter";

// A text ends where the next "|key|" begins, so no text may contain those five characters itself.
// Line feeds and quotes are fine inside a text.
constexpr const char NorwegianTable[] =
    "|key|[mnu_game]|str|Spørsmål"
    "|key|[mnu_game_new]|str|Nytt spørsmål (F1)"
    "|key|[mnu_game_start]|str|Start (enter)"
    "|key|[mnu_game_sound]|str|Lyd"
    "|key|[mnu_game_quit]|str|Avslutt (Alt+F4)"
    "|key|[mnu_inet]|str|Internett"
    "|key|[mnu_inet_send]|str|Send Pellvik til en bekjent"
    "|key|[mnu_inet_client]|str|@HOST@"
    "|key|[mnu_lang]|str|Language"
    "|key|[mnu_lang_swe]|str|Swedish"
    "|key|[mnu_lang_dan]|str|Danish"
    "|key|[mnu_lang_nor]|str|Norwegian"
    "|key|[bgrp_send]|str|Send Pellvik\ntil en bekjent"
    "|key|[bgrp_clientwww]|str|@HOST@"
    "|key|[sendgame_head]|str|Send Pellvik til en bekjent"
    "|key|[sendgame_body]|str|Skriv din e-post adresse i det første feltet og mottagers "
    "e-post adresse i det andre, og avslutt med å klikke på \"send\". Du blir automatisk "
    "tilkoblet til internett, og vår server kommer til å sende Pellvik, via e-post, til din "
    "bekjent med deg som avsender.\r\n\r\n"
    "|key|[sendgame_sender]|str|Din e-post adresse (avsändare):"
    "|key|[sendgame_recipient]|str|Mottagers e-post adresse (mottagare):"
    "|key|[sendgame_send]|str|Send"
    "|key|[sent_head]|str|Spillet er nå sendt"
    "|key|[sent_body]|str|Vil du sende Pellvik til flere bekjente nå?"
    "|key|[ok]|str|OK"
    "|key|[cancel]|str|Avbryt"
    "|key|[yes]|str|Ja"
    "|key|[no]|str|Nei"
    "|key|[yes_caps]|str|JA"
    "|key|[no_caps]|str|NEI"
    "|key|[local_url]|str|@ADDR@/no_main.cfm"
    "|key|[intro_disclaimer]|str|OBS!\nDette er ikke et\npålitelig beslutning-\nst<ttesystem "
    "og må\nderfor kun brukes\nprivat når du vil at\nPellvik skal ta\navgj<relsen.\nI "
    "forretningsammen-\nhenger anbefales\nKelvaros l<sninger."
    "|key|[world_text]|str|Skriv inn sp<rsmålet, så gir Pellvik sitt svar\n- svar bare med "
    "Ja eller Nei."
    "|key|[press_enter]|str|Tryck Enter";

// Replaces every occurrence from left to right in place. With the value "abc", "|str|@HOST@|key|"
// has its match at 5; six characters give way to three, and the search goes on at 8, the start of
// "|key|". The placeholder must not be empty, since an empty one matches everywhere and the loop
// would not end; the value must not be null.
void replaceAll(std::string& text, const std::string& placeholder, const char* value) {
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, placeholder.size(), value);
        // Steps over the inserted value. Otherwise a value that contains the placeholder would be
        // found again and replaced without end.
        at += std::char_traits<char>::length(value);
    }
}

}  // namespace

// The result points to a constant, so it stays valid for the whole run and must not be freed.
const char* builtInTableTemplate(int language) {
    switch (language) {
    case LanguageSwedish:
        return SwedishTable;
    case LanguageDanish:
        return DanishTable;
    case LanguageNorwegian:
        return NorwegianTable;
    default:
        return nullptr;
    }
}

const char* builtInTable(int language) {
    // One string per language, so filling the Danish table leaves a Swedish pointer handed out
    // earlier intact. The strings are shared by all callers, so calls for the same language must
    // not overlap.
    static std::string filled[3];
    const char* source = builtInTableTemplate(language);
    // Must come before the indexing below: the template is non-null just for the values 0, 1 and
    // 2, which are the valid places in the array.
    if (source == nullptr) return nullptr;
    std::string& table = filled[language];
    // Starting over from the template brings the markers back; the string from an earlier call has
    // none left to replace, and would keep the old address.
    table = source;
    replaceAll(table, HostPlaceholder, builtInSettings().makerHostName());
    replaceAll(table, AddressPlaceholder, builtInSettings().makerWebAddress());
    return table.c_str();
}
