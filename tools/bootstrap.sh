#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Fråga Pellvik and then either starts the game
# ("play") or builds everything and runs every test ("test").
#
#   bash tools/bootstrap.sh play
#   bash tools/bootstrap.sh test
set -euo pipefail
mode=${1:-play}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libbenchmark-dev
  libgtk-3-dev libxext-dev libcurl4-openssl-dev
  mingw-w64 wine wine64
  xvfb xauth xdotool x11-xkb-utils x11-utils imagemagick openbox wmctrl
  zip unzip python3
  librsvg2-dev libcairo2-dev
  clang libclang-rt-14-dev
  libsdl2-dev libpixman-1-dev
  desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them and run this command again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc)
case "$mode" in
  play)
    cmake --preset linux -DPELLVIK_TESTS=OFF -B build/play
    cmake --build build/play -j"$jobs" --target fraga-pellvik
    exec build/play/bin/fraga-pellvik
    ;;
  test)
    exec bash tools/run-tests.sh
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
