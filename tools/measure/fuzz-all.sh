#!/usr/bin/env bash
# Runs every fuzz target for a fixed time on a copy of its corpus and prints one line
# per target: executions, executions per second, corpus size and crashes found.
#
#   tools/measure/fuzz-all.sh [seconds] [parallel]
# PELLVIK_FUZZ_BUILD chooses the fuzz build folder (default build/fuzz); the targets
# are built there first. With PELLVIK_FUZZ_MERGE=1 the grown corpus is minimised
# (-merge=1) back into the repository's corpus folder, leaving out inputs over
# PELLVIK_FUZZ_KEEP_MAX_KB (64) kB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${1:-60}
parallel=${2:-3}
build=${PELLVIK_FUZZ_BUILD:-build/fuzz}
work=$(mktemp -d /tmp/pellvik-fuzz-run-XXXXXX)

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j4 --target fuzzers >/dev/null

mapfile -t seeds < <(find tests/fuzz -mindepth 3 -maxdepth 3 -type d -path '*/corpus/*' | sort)
run_one() {
  local seed=$1 name
  name=$(basename "$seed")
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  cp -r "$seed"/. "$work/$name/corpus/"
  # The built data files seed the targets that read them, as under ctest.
  case $name in
    gfx_animation_fuzz) cp assets/built/*.ani "$work/$name/corpus/" ;;
    fuzz_game_archive) cp assets/built/pellvik.zip "$work/$name/corpus/" ;;
  esac
  "$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$work/$name/artifacts/" "$work/$name/corpus" >"$work/$name/log" 2>&1 || true
}
export -f run_one
export work build seconds
printf '%s\n' "${seeds[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

printf '%-22s %12s %10s %8s %8s\n' target executions "per s" corpus crashes
for seed in "${seeds[@]}"; do
  name=$(basename "$seed")
  log=$work/$name/log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  crashes=$(find "$work/$name/artifacts" -type f | wc -l)
  files=$(find "$work/$name/corpus" -type f | wc -l)
  printf '%-22s %12s %10s %8s %8s\n' "$name" "${execs:-?}" "${rate:-?}" "$files" "$crashes"
  if [ "${PELLVIK_FUZZ_MERGE:-0}" = 1 ] && [ "$crashes" = 0 ]; then
    # The merge keeps what the first folder holds and adds only inputs that reach
    # something new: the hand-written seeds keep their names, and the built data files,
    # copied in at every run anyway, cover their part without a copy in the repository.
    merged=$work/$name/merged
    mkdir -p "$merged"
    find "$seed" -maxdepth 1 -type f ! -regex '.*/[0-9a-f]\{40\}' -exec cp {} "$merged"/ \;
    built=()
    case $name in
      gfx_animation_fuzz) built=(assets/built/*.ani) ;;
      fuzz_game_archive) built=(assets/built/pellvik.zip) ;;
    esac
    for file in "${built[@]}"; do cp "$file" "$merged/built-$(basename "$file")"; done
    "$build/bin/$name" -merge=1 -timeout=10 "$merged" "$seed" "$work/$name/corpus" >"$work/$name/merge.log" 2>&1
    rm -f "$merged"/built-*
    # Whole archives that differ from the built one in a byte or two would fill the
    # repository; the built files seed every run anyway.
    find "$merged" -type f -size +"${PELLVIK_FUZZ_KEEP_MAX_KB:-64}"k -delete
    rm -rf "${seed:?}"/*
    cp "$merged"/* "$seed"/
  fi
done
echo "logs and artifacts: $work"
