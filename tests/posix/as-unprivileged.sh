#!/usr/bin/env bash
# Runs a test program as the program's users run it, without root's power over file
# permissions: as root, as the user nobody (setpriv); as anyone else, as it is. Exits 77,
# which ctest reports as skipped, with the reason when root cannot hand over here.
#
#   as-unprivileged.sh <program> [arguments...]
set -euo pipefail
[ "$(id -u)" -ne 0 ] && exec "$@"
nobody=65534
if ! command -v setpriv >/dev/null; then
  echo "SKIPPED: running as root and setpriv is missing, so no unprivileged user can run $1"
  exit 77
fi
drop=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups)
if ! "${drop[@]}" true 2>/dev/null; then
  echo "SKIPPED: running as root without the right to change the user (no CAP_SETUID here)"
  exit 77
fi
if ! "${drop[@]}" test -x "$1"; then
  echo "SKIPPED: the user nobody cannot reach $1 (a folder above it is closed to others)"
  exit 77
fi
# A home of its own: the root's is not nobody's to write.
home=$(mktemp -d /tmp/pellvik-unprivileged-XXXXXX)
chown "$nobody:$nobody" "$home"
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/config "${drop[@]}" "$@"
