/*
 * Declares game() and passes the engine's scene() on to includers.
 */
#pragma once
#include "engine/Scene.h"
int game();
