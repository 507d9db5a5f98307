#pragma once
#include <cstdint>

// This game's identifier at the game service.
constexpr int32_t ServiceGameId = 31;
