#include "platform/MenuDefinition.h"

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
