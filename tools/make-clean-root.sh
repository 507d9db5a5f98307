#!/usr/bin/env bash
# Makes the clean Debian 12 root that the Debian package test installs into (through a
# throwaway overlay, so the root stays clean): a minimal debootstrap with the package
# lists of bookworm, its updates and its security archive. Needs root and debootstrap;
# about half a minute and 50 MB of downloads.
#   bash tools/make-clean-root.sh [folder]      default /var/cache/pellvik/bookworm-root
set -euo pipefail
target=${1:-${PELLVIK_CLEAN_ROOT:-/var/cache/pellvik/bookworm-root}}
mirror=http://deb.debian.org/debian
[ "$(id -u)" -eq 0 ] || { echo "make-clean-root: needs root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "make-clean-root: needs debootstrap" >&2; exit 1; }
[ -x "$target/usr/bin/apt-get" ] && { echo "make-clean-root: $target exists"; exit 0; }

# Built beside the target and renamed at the end, so a broken run never leaves a root
# that looks ready.
partial="$target.partial"
rm -rf "$partial"
mkdir -p "$(dirname "$target")"
debootstrap --variant=minbase bookworm "$partial" "$mirror" >"$partial.log" 2>&1 ||
  { tail -20 "$partial.log" >&2; exit 1; }
cat >"$partial/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$partial/etc/resolv.conf"
chroot "$partial" apt-get update -q >>"$partial.log" 2>&1 || { tail -20 "$partial.log" >&2; exit 1; }
chroot "$partial" apt-get clean
rm -f "$partial.log"
mv "$partial" "$target"
echo "make-clean-root: made $target"
