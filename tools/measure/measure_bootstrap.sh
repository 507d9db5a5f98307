#!/usr/bin/env bash
# Measures what `tools/bootstrap.sh <mode>` costs a new user: on a fresh Debian 12 root
# (tools/make-clean-root.sh, made anew for each run) it runs the mode as root with
# PELLVIK_BOOTSTRAP_NO_START=1 and prints the packages apt installed and upgraded, the
# download and the time (for "play" also the part the build took). Needs root, debootstrap
# and the network; the figures in the README come from it. The root (some GB) is removed
# afterwards unless PELLVIK_KEEP_ROOT=1; the log stays in the work folder.
#   tools/measure/measure_bootstrap.sh play|test [work folder]
set -euo pipefail
mode=$1
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${2:-$(mktemp -d /tmp/pellvik-bootstrap-XXXXXX)}
root="$work/root"
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
  [ "${PELLVIK_KEEP_ROOT:-}" = 1 ] || { mount | grep -qF " $root/" || rm -rf "$root"; }
}
trap cleanup EXIT

bash "$src/tools/make-clean-root.sh" "$root" >/dev/null
for fs in proc dev; do
  if [ "$fs" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind /dev "$root/dev"; fi
  mounted+=("$root/$fs")
done
# The sources as a user's checkout has them: the committed files, no build folders.
mkdir -p "$root/src"
git -C "$src" ls-files -z | (cd "$src" && xargs -0 cp --parents -t "$root/src")

start=$(date +%s.%N)
if ! chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root PELLVIK_BOOTSTRAP_NO_START=1 \
  bash -c "cd /src && bash tools/bootstrap.sh $mode" 2>&1 |
  while IFS= read -r line; do printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$work/$mode.log"; then
  tail -30 "$work/$mode.log"; echo "bootstrap.sh $mode failed" >&2; exit 1
fi
end=$(date +%s.%N)

grep -E "newly installed|Need to get|Fetched" "$work/$mode.log" | cut -d' ' -f2- || true
awk -v s="$start" -v e="$end" 'BEGIN {printf "total: %.0f s\n", e - s}'
# The build starts with CMake's first line.
configured=$(awk '/Preset CMake variables/ {print $1; exit}' "$work/$mode.log")
if [ -n "$configured" ]; then
  awk -v s="$start" -v c="$configured" -v e="$end" \
    'BEGIN {printf "install: %.0f s, build: %.0f s\n", c - s, e - c}'
fi
echo "log: $work/$mode.log"
