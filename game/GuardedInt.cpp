#include "game/GuardedInt.h"

#include "game/TamperFlag.h"

namespace {
// Any fixed key and rotation give a bijection; these only keep the check from looking
// like the value (a check of 0 for the value 0 would invite zeroing both cells).
constexpr uint32_t CheckKey = 0x6D2B79F5u;
constexpr uint32_t CheckRotation = 13;
}  // namespace

GuardedInt::GuardedInt() {
    ownCells[0] = 0;
    ownCells[1] = checkOf(0);
}

int32_t GuardedInt::checkOf(int32_t value) {
    const uint32_t mixed = uint32_t(value) ^ CheckKey;
    return int32_t((mixed << CheckRotation) | (mixed >> (32 - CheckRotation)));
}

bool GuardedInt::cellsMatch() const { return *checkCell == checkOf(*valueCell); }

int32_t GuardedInt::get() {
    if (!cellsMatch()) raiseTamperFlag();
    return *valueCell;
}

void GuardedInt::set(int32_t value) {
    if (!cellsMatch()) {
        raiseTamperFlag();
        *valueCell = value;
        return;
    }
    *valueCell = value;
    *checkCell = checkOf(value);
}

void GuardedInt::bindCells(int32_t* value, int32_t* check) {
    if (!value || !check) return;
    const int32_t storedValue = *valueCell;
    const int32_t storedCheck = *checkCell;
    *value = storedValue;
    *check = storedCheck;
    valueCell = value;
    checkCell = check;
}
