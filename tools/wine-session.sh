#!/usr/bin/env bash
# Runs a command (the Windows tests) with the server of $WINEPREFIX already up, and
# keeps it up until the command ends. Started cold by many wine processes at once, on a
# loaded machine, the server's start has failed now and then: one test failed silently
# in a fiftieth of a second while two others hung for 80 s. So the prefix is made and
# its server started here, once, and checked with a trivial command, tried again if it
# fails. Run it inside the X display the tests use (xvfb-run).
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
[ "$#" -gt 0 ] || { echo "usage: $0 command [argument...]" >&2; exit 2; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  # The registry reaches the disk when the server ends.
  wineserver -w
fi

ready=0
for attempt in 1 2 3; do
  wineserver -p >/dev/null 2>&1
  if timeout 120 wine cmd /c exit 0 >/dev/null 2>&1; then
    ready=1
    break
  fi
  echo "wine did not answer in $WINEPREFIX (attempt $attempt); starting its server again" >&2
  wineserver -k >/dev/null 2>&1
  wineserver -w
  sleep 1
done
if [ "$ready" -ne 1 ]; then
  echo "wine does not run in $WINEPREFIX" >&2
  exit 1
fi

"$@"
status=$?
wineserver -k >/dev/null 2>&1
wineserver -w
exit "$status"
