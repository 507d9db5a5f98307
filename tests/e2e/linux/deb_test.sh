#!/usr/bin/env bash
# Builds the Debian package of a build folder and checks it as a Debian user meets it:
# the files it holds, dependencies that cover every library the program links, a lint
# without errors, and an `apt-get install` of it into a clean Debian root, from which
# the installed program starts and opens its window on this display.
#   deb_test.sh <build folder> <application id>
# The clean root is $PELLVIK_CLEAN_ROOT (default /var/cache/pellvik/bookworm-root, made
# by tools/make-clean-root.sh); it is only read: each run installs into an overlay that
# is thrown away, and the packages it downloads are kept in <root>.archives for the next.
# Without that root (or without root rights) the package is unpacked
# and its program started on this machine instead, after checking that this machine
# has every package the package depends on.
set -euo pipefail
build=$1
app=$2
clean_root=${PELLVIK_CLEAN_ROOT:-/var/cache/pellvik/bookworm-root}
work=$(mktemp -d)
program_pid=
source "$(dirname "$0")/clean_root.sh"
trap clean_root_cleanup EXIT
fail() { echo "FAILED: $*"; echo "0 passed, 1 failed"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
debs=("$work"/out/fraga-pellvik_*_amd64.deb)
[ -f "${debs[0]}" ] || fail "no fraga-pellvik_<version>_amd64.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "fraga-pellvik_${version}_amd64.deb" ] || fail "file name $(basename "$deb")"

# What a desktop, the manual and Debian's tools look for.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
while read -r file; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done < <(package_files "$app")

# Every library the program links comes from a package named in Depends.
dpkg-deb -x "$deb" "$work/unpacked"
depends=$(dpkg-deb -f "$deb" Depends)
# One package name a line (versions dropped; every alternative counts).
dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/|/,/g' | tr ',' '\n' | tr -d ' ' >"$work/depends"
for soname in $(objdump -p "$work/unpacked/usr/games/fraga-pellvik" | awk '/NEEDED/ {print $2}'); do
  # awk reads to the end: an early exit would kill ldconfig with SIGPIPE.
  path=$(ldconfig -p | awk -v s="$soname" '$1 == s && /x86-64/ && !p {p = $NF} END {print p}')
  [ -n "$path" ] || fail "no library $soname on this machine"
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | sed -n '1s/:.*//p') ||
    owner=$(dpkg -S "$path" | sed -n '1s/:.*//p')
  grep -qxF "$owner" "$work/depends" || fail "$soname ($owner) is not in Depends: $depends"
done

# The game service's library and the sound library are loaded at run time: dependencies
# no link shows.
for library in libcurl4 libpulse0; do
  grep -qw "$library" <<<"$(dpkg-deb -f "$deb" Depends Recommends)" || fail "neither Depends nor Recommends names $library"
done

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }

window_check() {  # <description>: the program's window appears within 30 seconds
  for _ in $(seq 150); do
    if xdotool search --name "Fråga Pellvik" >/dev/null 2>&1; then return 0; fi
    kill -0 "$program_pid" 2>/dev/null || fail "$1 exited before showing its window"
    sleep 0.2
  done
  fail "$1 showed no window"
}

if [ "$(id -u)" -eq 0 ] && [ -x "$clean_root/usr/bin/apt-get" ]; then
  clean_root_overlay "$clean_root" "$work" || fail "cannot lay an overlay over $clean_root"
  cp "$deb" "$work/root/tmp/"
  chroot "$work/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log"; fail "apt-get install of the package failed in the clean root"; }
  grep -E "newly installed|Need to get" "$work/apt.log" || true
  clean_root_keep_downloads
  chroot "$work/root" env -i PATH=/usr/bin:/bin:/usr/games DISPLAY="$DISPLAY" HOME=/tmp \
    NO_AT_BRIDGE=1 GDK_BACKEND=x11 G_DEBUG=fatal-criticals fraga-pellvik >"$work/program.log" 2>&1 &
  program_pid=$!
  window_check "the program installed in a clean root"
  echo "installed with apt-get into a clean root; its program opened its window"
else
  echo "no clean root at $clean_root (or not root): checking dependencies on this machine"
  for dep in $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g'); do
    dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" ||
      fail "this machine lacks the dependency $dep"
  done
  env HOME="$work" NO_AT_BRIDGE=1 GDK_BACKEND=x11 G_DEBUG=fatal-criticals "$work/unpacked/usr/games/fraga-pellvik" \
    >"$work/program.log" 2>&1 &
  program_pid=$!
  window_check "the unpacked program"
  echo "dependencies present; the unpacked program opened its window"
fi
echo "1 passed, 0 failed"
