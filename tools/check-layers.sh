#!/usr/bin/env bash
# Checks the layers of tools/layers/layers.txt against what the compilers and CMake see:
# configures the linux, windows and web presets (those whose compiler is installed; no
# build), preprocesses every source and header of the program's libraries with its own
# compile command and reads the link graph. Also checks that the README's layer table is
# the one the data makes; --write-readme rewrites it. CI runs it before building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

builds=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for preset in linux windows web; do
  case $preset in
    windows) compiler=x86_64-w64-mingw32-g++-posix ;;
    web) compiler=em++ ;;
    *) compiler=c++ ;;
  esac
  if ! command -v "$compiler" >/dev/null; then
    echo "layers: no $compiler, the $preset build is not checked"
    continue
  fi
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log"
    echo "layers: the $preset preset does not configure"
    exit 1
  fi
  builds+=("build/$preset")
done
python3 tools/layers/check_layers.py --readme README.md "$@" "${builds[@]}"
