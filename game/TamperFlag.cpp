/*
 * A function-local static holds the flag behind all three functions below.
 */
#include "game/TamperFlag.h"

namespace {
bool& flag() {
    static bool raised = false;
    return raised;
}
}  // namespace

bool tamperFlag() { return flag(); }
void raiseTamperFlag() { flag() = true; }
void clearTamperFlag() { flag() = false; }
