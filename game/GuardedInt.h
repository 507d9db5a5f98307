#pragma once
#include <cstdint>

#include "engine/DisplayObject.h"

// A tamper-evident integer: the value cell holds the value as it is, the check cell a
// fixed transformation of it (checkOf). The transformation is a bijection, so a value
// cell changed from outside can only match its check cell again by being set back to
// the value it had. A mismatch raises the process-wide tamper flag (game/TamperFlag.h)
// and nothing else: reads and writes go on. Kind 0; draws nothing.
class GuardedInt : public DisplayObject {
public:
    // Binds its own two cells and stores 0.
    GuardedInt();
    ~GuardedInt() override = default;

    // The value cell's content; raises the tamper flag first when the cells disagree.
    int32_t get();
    // Stores the value and its check copy. When the cells disagree it raises the tamper
    // flag and writes only the value cell, so the mismatch stays visible.
    void set(int32_t value);
    // Copies the current value and check cells into the given cells and uses those from
    // then on (the shell keeps the best record inside the service account this way).
    // Does nothing when either cell is null.
    void bindCells(int32_t* value, int32_t* check);
    bool cellsMatch() const;

    // The check copy of a value: the value XOR a fixed key, rotated left by 13 bits.
    static int32_t checkOf(int32_t value);

    int32_t ownCells[2] = {};
    int32_t* valueCell = &ownCells[0];
    int32_t* checkCell = &ownCells[1];
};
