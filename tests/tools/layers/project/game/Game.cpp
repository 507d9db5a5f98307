/*
 * Forwards game() to scene(), which Game.h brings in.
 */
#include "game/Game.h"
int game() { return scene(); }
