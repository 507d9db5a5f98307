#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Fråga Pellvik and then starts the game ("play"),
# builds everything and runs every test ("test"), or builds the web program and serves
# it on this computer ("web").
#
#   bash tools/bootstrap.sh play
#   bash tools/bootstrap.sh test
#   bash tools/bootstrap.sh web [port]
#
# "play" installs only what building and running the Linux program needs; "test" adds
# everything the test suite, the Windows cross build and the packages need; "web" only
# what building the web program and serving it needs.
# PELLVIK_BOOTSTRAP_NO_START=1 stops after the build (play) or after the install (test),
# which is how the figures in the README were measured.
set -euo pipefail
mode=${1:-play}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Building and running the Linux program. Keep this list short: a new player waits for it.
# `file` is for CPack, so the README's Debian package steps work after "play" too.
play_packages=(
  build-essential cmake pkg-config file
  libgtk-3-dev libxext-dev libcurl4-openssl-dev libpulse-dev
)

# Everything else the tests use, one group a line; add new test tools here.
test_packages=(
  git zip unzip python3
  libgtest-dev libbenchmark-dev libxdamage-dev
  mingw-w64 wine wine64
  xvfb xauth xdotool x11-xkb-utils x11-utils imagemagick openbox wmctrl
  librsvg2-dev libcairo2-dev
  clang libclang-rt-14-dev
  libsdl2-dev libpixman-1-dev
  pulseaudio pulseaudio-utils
  desktop-file-utils appstream
  lintian msitools wixl debootstrap debhelper
  at-spi2-core dbus-daemon dbus-bin python3-pyatspi
  emscripten chromium chromium-driver python3-selenium
)

# The web program: its compiler and a web server.
web_packages=(cmake make emscripten python3)

# A player gets no recommended extras; the test machine keeps them (wine's fonts and
# helpers come that way).
case "$mode" in
  play) packages=("${play_packages[@]}"); apt_extra=(--no-install-recommends) ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}"); apt_extra=() ;;
  web) packages=("${web_packages[@]}"); apt_extra=(--no-install-recommends) ;;
  *)
    echo "usage: $0 play|test|web [port]" >&2
    exit 2
    ;;
esac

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
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -q \
      "${apt_extra[@]}" "${missing[@]}"
  else
    # A fresh Debian has no sudo unless its installer set it up; su always works.
    line="apt-get install -y ${apt_extra[*]:+${apt_extra[*]} }${missing[*]}"
    echo "These Debian packages are missing. Install them as root and run this command again:"
    echo "  su -c '$line'"
    if command -v sudo >/dev/null; then
      echo "or, if you may use sudo:"
      echo "  sudo $line"
    fi
    exit 1
  fi
fi

jobs=$(nproc)
case "$mode" in
  play)
    cmake --preset linux -DPELLVIK_TESTS=OFF -B build/play
    cmake --build build/play -j"$jobs" --target fraga-pellvik
    [ "${PELLVIK_BOOTSTRAP_NO_START:-}" = 1 ] && exit 0
    exec build/play/bin/fraga-pellvik
    ;;
  test)
    [ "${PELLVIK_BOOTSTRAP_NO_START:-}" = 1 ] && exit 0
    exec bash tools/run-tests.sh
    ;;
  web)
    port=${2:-8000}
    cmake --preset web
    cmake --build --preset web -j"$jobs"
    [ "${PELLVIK_BOOTSTRAP_NO_START:-}" = 1 ] && exit 0
    exec /usr/bin/python3 tools/serve-web.py "$port" build/web/site
    ;;
esac
