#pragma once
#include <cstdio>
#include <cstdlib>

// PELLVIK_ASSERT(condition): an invariant that only a programming error can break (a
// clip outside its target, a run table that does not cover its rows, a broken list).
// Checked in debug builds, the sanitizer build among them, where a broken one stops the
// program with its file, line and condition; compiled out in release builds (NDEBUG),
// where the condition is not evaluated, so it must have no effect the program needs.
// What the user or the data can cause is an ordinary result, never an assertion.
#ifdef NDEBUG
#define PELLVIK_ASSERT(condition) ((void)sizeof(!(condition)))
#else
#define PELLVIK_ASSERT(condition) \
    ((condition) ? (void)0 : pellvikAssertFailed(#condition, __FILE__, __LINE__))

[[noreturn]] inline void pellvikAssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}
#endif
