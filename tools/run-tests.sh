#!/usr/bin/env bash
# Builds every preset and runs every test: the Linux build, the sanitizer build, the
# Windows cross build under wine, short fuzz runs, and the web build in headless Chromium. Called by tools/bootstrap.sh test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

# Wine keeps its own prefix inside the build tree so every run starts clean and no
# installer dialogs (mono, gecko) appear.
export WINEPREFIX="$root/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

step() { printf '\n==== %s ====\n' "$*"; }

step "Layers of the include graph"
bash tools/check-layers.sh

step "Linux build and tests"
# The Debian package test installs into a clean Debian root, made once per machine
# (half a minute) and kept outside the clone; without one it checks on this machine.
if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null; then
  bash tools/make-clean-root.sh || echo "No clean Debian root: the package test checks on this machine"
fi
cmake --preset linux
cmake --build --preset linux -j"$jobs"
ctest --preset linux -j"$jobs"

step "Sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs" -LE e2e

step "Windows cross build and tests under wine"
cmake --preset windows
cmake --build --preset windows -j"$jobs"
xvfb-run -a bash tools/wine-session.sh ctest --preset windows -j"$jobs"

step "Fuzz targets, short runs"
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs" --target fuzzers
ctest --test-dir build/fuzz -j"$jobs" --output-on-failure

step "Web build and tests in headless Chromium"
cmake --preset web
cmake --build --preset web -j"$jobs"
PYTHONPATH="$root/tools" /usr/bin/python3 tests/web/web_test.py --site build/web/site
PYTHONPATH="$root/tools" /usr/bin/python3 tests/web/phone_test.py --site build/web/site

step "All tests passed"
