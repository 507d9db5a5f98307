#!/usr/bin/env bash
# The long soak: the whole program on the scripted platform under AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, fed a million steps of random input.
# The normal test run does a short version of the same test.
#
#   tools/soak.sh [steps] [seed]
# PELLVIK_SOAK_BUILD chooses the sanitizer build folder (default build/asan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
steps=${1:-1000000}
seed=${2:-20261220}
build=${PELLVIK_SOAK_BUILD:-build/asan}

cmake --preset asan -B "$build" >/dev/null
cmake --build "$build" -j4 --target reliability_test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "soak: $steps steps, seed $seed, build $build"
start=$(date +%s)
PELLVIK_SOAK_STEPS=$steps PELLVIK_SOAK_SEED=$seed \
  "$build/bin/reliability_test" --gtest_filter='Soak.*'
echo "soak: passed in $(( $(date +%s) - start )) s"
