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
mounted=()
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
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
for file in /usr/games/fraga-pellvik \
            /usr/share/applications/$app.desktop \
            /usr/share/metainfo/$app.metainfo.xml \
            /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$app.png \
            /usr/share/icons/hicolor/scalable/apps/$app.svg \
            /usr/share/man/man6/fraga-pellvik.6.gz \
            /usr/share/doc/fraga-pellvik/copyright \
            /usr/share/doc/fraga-pellvik/changelog.gz; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done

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
  # A throwaway layer over the clean root; the apt caches live in the layer too.
  mkdir -p "$work/upper" "$work/overlay-work" "$work/root"
  # The packages kept from earlier runs go into this run's own layer (linked where the
  # file system allows), so runs side by side never share apt's lock or a download.
  archives="$clean_root.archives"
  mkdir -p "$archives" "$work/upper/var/cache/apt/archives/partial"
  for kept in "$archives"/*.deb; do
    [ -f "$kept" ] || continue
    ln "$kept" "$work/upper/var/cache/apt/archives/" 2>/dev/null || cp "$kept" "$work/upper/var/cache/apt/archives/"
  done
  mount -t overlay overlay -o "lowerdir=$clean_root,upperdir=$work/upper,workdir=$work/overlay-work" \
    "$work/root" || fail "cannot lay an overlay over $clean_root"
  mounted+=("$work/root")
  for fs in proc dev tmp/.X11-unix; do
    mkdir -p "$work/root/$fs"
    if [ "$fs" = proc ]; then mount -t proc proc "$work/root/proc"; else mount --bind "/$fs" "$work/root/$fs"; fi
    mounted+=("$work/root/$fs")
  done
  cp /etc/resolv.conf "$work/root/etc/resolv.conf"
  cp "$deb" "$work/root/tmp/"
  chroot "$work/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -30 "$work/apt.log"; fail "apt-get install of the package failed in the clean root"; }
  grep -E "newly installed|Need to get" "$work/apt.log" || true
  # New downloads are kept for the next run: copied under a temporary name and renamed,
  # so a run beside this one never links a half-written file.
  for fetched in "$work/upper/var/cache/apt/archives"/*.deb; do
    [ -f "$fetched" ] && [ ! -e "$archives/${fetched##*/}" ] || continue
    cp "$fetched" "$archives/.${fetched##*/}.$$" && mv "$archives/.${fetched##*/}.$$" "$archives/${fetched##*/}"
  done
  chroot "$work/root" env -i PATH=/usr/bin:/bin:/usr/games DISPLAY="$DISPLAY" HOME=/tmp \
    NO_AT_BRIDGE=1 GDK_BACKEND=x11 fraga-pellvik >"$work/program.log" 2>&1 &
  program_pid=$!
  window_check "the program installed in a clean root"
  echo "installed with apt-get into a clean root; its program opened its window"
else
  echo "no clean root at $clean_root (or not root): checking dependencies on this machine"
  for dep in $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g'); do
    dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" ||
      fail "this machine lacks the dependency $dep"
  done
  env HOME="$work" NO_AT_BRIDGE=1 GDK_BACKEND=x11 "$work/unpacked/usr/games/fraga-pellvik" \
    >"$work/program.log" 2>&1 &
  program_pid=$!
  window_check "the unpacked program"
  echo "dependencies present; the unpacked program opened its window"
fi
echo "1 passed, 0 failed"
