/*
 * Holds one zero-initialised set of counters, shared by reference with callers.
 */
#include "app/PlayTime.h"

PlayTime& playTime() {
    static PlayTime counters;
    return counters;
}
