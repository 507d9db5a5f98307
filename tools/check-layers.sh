#!/usr/bin/env bash
# Checks the include graph against the layers, from the quoted includes of the sources:
#   - the seam (platform/*.h, platform/*.cpp) and the backends (platform/<backend>/)
#     include nothing of app/ game/ engine/ gfx/;
#   - the seam includes no backend;
#   - gfx/ and engine/ include nothing of app/;
#   - the portable core (app game engine gfx text settings online) includes no header of
#     an operating system or a desktop library.
# The programs' entry points (platform/<backend>/<Backend>Main.cpp) put the layers
# together and may include the shell and the game. Prints every arrow that runs the
# wrong way and fails when there is one. Cheap: CI runs it before building.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Arrows known to run the wrong way, each waiting for its own fix; reported, not failed.
pending=()

failures=0
report() {
  local file=$1 target=$2 rule=$3
  for known in "${pending[@]}"; do
    if [ "$known" = "$file:$target" ]; then
      printf 'pending  %s -> %s (%s)\n' "$file" "$target" "$rule"
      return
    fi
  done
  printf 'WRONG    %s -> %s (%s)\n' "$file" "$target" "$rule"
  failures=$((failures + 1))
}

# Lines "file<TAB>included path" of the quoted includes under the given folders.
includes() {
  grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' --include='*.h' --include='*.cpp' "$@" 2>/dev/null |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"/\t\1/'
}

while IFS=$'\t' read -r file target; do
  case "$file" in
    platform/*/*Main.cpp) continue ;;  # the programs' entry points
  esac
  case "$target" in
    app/*|game/*|engine/*|gfx/*) report "$file" "$target" "platform depends on the seam only" ;;
  esac
  case "$file" in
    platform/*/*) ;;
    platform/*)
      case "$target" in
        platform/*/*) report "$file" "$target" "the seam includes no backend" ;;
      esac ;;
  esac
done < <(includes platform)

while IFS=$'\t' read -r file target; do
  case "$target" in
    app/*) report "$file" "$target" "gfx and engine sit below app" ;;
  esac
done < <(includes gfx engine)

while IFS=: read -r file _ text; do
  header=$(sed -E 's/.*<([^>]+)>.*/\1/' <<<"$text")
  report "$file" "<$header>" "the core includes no system header"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|winsock2|wininet|commctrl|shellapi|gtk/|gdk/|glib|gio/|cairo|X11/|curl/|emscripten|unistd|fcntl|dlfcn|pthread|sys/)' \
  --include='*.h' --include='*.cpp' app game engine gfx text settings online 2>/dev/null)

if [ "$failures" -ne 0 ]; then
  printf '%d include(s) run against the layers\n' "$failures"
  exit 1
fi
echo "layers: no include runs against them"
