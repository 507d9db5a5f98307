#!/usr/bin/env bash
# Builds the source package in debian/ as a distribution's builder does: in a clean
# Debian 12 root with only build-essential and the Build-Depends installed, as a normal
# user (no fakeroot there), with `dpkg-buildpackage -us -uc -b`; then lints the .dsc and
# the .deb without errors or warnings and checks the program: the distribution's
# hardening (bind-now, fortified functions), the shared C++ runtime, and the same files
# as CPack's package.
#   debian_source_test.sh <source folder> <application id>
# The clean root is $PELLVIK_CLEAN_ROOT (default /var/cache/pellvik/bookworm-root, made by
# tools/make-clean-root.sh); it is only read: the build runs in an overlay that is thrown
# away. Without that root, or without root rights, the test is skipped (77).
set -euo pipefail
src=$1
app=$2
clean_root=${PELLVIK_CLEAN_ROOT:-/var/cache/pellvik/bookworm-root}
if [ "$(id -u)" -ne 0 ] || [ ! -x "$clean_root/usr/bin/apt-get" ]; then
  echo "SKIPPED: needs root and a clean Debian 12 root at $clean_root (bash tools/make-clean-root.sh)"
  exit 77
fi
work=$(mktemp -d)
source "$(dirname "$0")/clean_root.sh"
trap clean_root_cleanup EXIT
fail() { echo "FAILED: $*"; echo "0 passed, 1 failed"; exit 1; }

clean_root_overlay "$clean_root" "$work" || fail "cannot lay an overlay over $clean_root"
root="$work/root"
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree="$root/home/builder/fraga-pellvik-$version"
# The committed files, as a packager's checkout has them (no build folders).
mkdir -p "$tree"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" ls-files -z | (cd "$src" && xargs -0 cp --parents -t "$tree")
else
  tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
fi

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
in_root useradd --no-create-home --home-dir /home/builder builder
in_root chown -R builder:builder /home/builder
in_root apt-get install -y -q --no-install-recommends build-essential >"$work/apt.log" 2>&1 ||
  { tail -30 "$work/apt.log"; fail "cannot install build-essential in the clean root"; }
in_root bash -c "cd /home/builder/fraga-pellvik-$version &&
  apt-get build-dep -y -q -o APT::Install-Recommends=false ./" >>"$work/apt.log" 2>&1 ||
  { tail -30 "$work/apt.log"; fail "cannot install the Build-Depends in the clean root"; }
clean_root_keep_downloads
in_root dpkg -s fakeroot >/dev/null 2>&1 && fail "fakeroot is in the root: Rules-Requires-Root goes untested"

as_builder() { chroot --userspec=builder:builder "$root" env -i PATH=/usr/bin:/bin HOME=/home/builder \
  LC_ALL=C.UTF-8 bash -c "cd /home/builder && $1"; }
as_builder "dpkg-source -b fraga-pellvik-$version" >"$work/source.log" 2>&1 ||
  { cat "$work/source.log"; fail "dpkg-source cannot build the source package"; }
as_builder "cd fraga-pellvik-$version && dpkg-buildpackage -us -uc -b -j$(nproc)" >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; fail "dpkg-buildpackage failed in the clean root"; }

dsc="$root/home/builder/fraga-pellvik_$version.dsc"
deb="$root/home/builder/fraga-pellvik_${version}_amd64.deb"
[ -f "$dsc" ] || fail "no .dsc"
[ -f "$deb" ] || fail "no .deb"
lintian --fail-on error,warning "$dsc" "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
while read -r file; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done < <(package_files "$app")

dpkg-deb -x "$deb" "$work/unpacked"
program="$work/unpacked/usr/games/fraga-pellvik"
readelf -d "$program" >"$work/dynamic"
grep -qF "Shared library: [libstdc++.so.6]" "$work/dynamic" || fail "libstdc++ is linked in, not shared"
grep -qE "\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags: .*\bNOW\b" "$work/dynamic" || fail "not linked with bind-now"
objdump -T "$program" | grep -q "__[a-z_]*_chk" || fail "no fortified functions: not built with the distribution's flags"
echo "dpkg-buildpackage built the package in a clean root; lintian is clean; hardened, shared runtime"
echo "1 passed, 0 failed"
