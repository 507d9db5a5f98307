#!/usr/bin/env bash
# The layer check against a small program with one planted fault of each kind it must
# catch: it must fail and report exactly the planted faults (expected.txt).
#   check_fixture.sh <scratch folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$1
cmake -S "$here/project" -B "$scratch" >/dev/null
set +e
python3 "$here/../../../tools/layers/check_layers.py" --root "$here/project" --data "$here/project/layers.txt" \
  "$scratch" >"$scratch/found.txt"
status=$?
set -e
if [ "$status" -ne 1 ]; then
  cat "$scratch/found.txt"
  echo "the layer check ended with $status on the planted faults, not 1"
  exit 1
fi
diff -u "$here/expected.txt" "$scratch/found.txt"
echo "the layer check caught the $(grep -c '^WRONG' "$here/expected.txt") planted faults"
