// Planted: the core includes the game above it.
#include "game/Game.h"
int upward() { return game(); }
