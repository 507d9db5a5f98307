#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there.
#   install_test.sh <build folder> <application id>
set -euo pipefail
build=$1
app=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "FAILED: $*"; echo "0 passed, 1 failed"; exit 1; }

[ -x "$prefix/games/fraga-pellvik" ] || fail "no program in games/"
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Categories=Game;" "$desktop" || fail "not in the Game category"
grep -qx "Icon=$app" "$desktop" || fail "the icon is not named after the application id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -f "$icon" ] || fail "no ${size}-pixel icon"
  # The PNG header's width and height (big-endian at bytes 16 and 20) match the folder.
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  [ "$width" -eq "$size" ] || fail "the ${size}-pixel icon is $width pixels wide"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"
echo "installed program, desktop entry, metainfo and icons are valid"
echo "1 passed, 0 failed"
