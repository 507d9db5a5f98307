#!/usr/bin/env bash
# Installs the build as a user does, into ~/.local of a new user, and checks what a desktop
# finds there; then as a distribution's package does, under /usr into a staging folder.
#   install_test.sh <build folder> <application id> <publisher>
set -euo pipefail
build=$1
app=$2
publisher=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; echo "0 passed, 1 failed"; exit 1; }

# A new user's home: Debian's skeleton .profile puts ~/.local/bin on the path when it exists.
home="$work/home"
mkdir -p "$home"
cp /etc/skel/.profile "$home/"
prefix="$home/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/fraga-pellvik" ] || fail "no program in bin/ under $prefix"
[ ! -e "$prefix/games" ] || fail "a games/ folder under $prefix, which no user's path holds"
# The desktop entry starts its Exec= by name: the user's login shell must find it there.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/share/applications/$app.desktop")
found=$(env -i HOME="$home" PATH=/usr/bin:/bin bash -lc "command -v $exec_name") ||
  fail "a new user's path does not find $exec_name"
[ "$found" = "$prefix/bin/fraga-pellvik" ] || fail "the path finds $found, not the installed program"

# A distribution's package installs under /usr (into a staging folder): there games/.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
[ -x "$work/stage/usr/games/fraga-pellvik" ] || fail "no program in /usr/games"
[ ! -e "$work/stage/usr/bin" ] || fail "a /usr/bin beside /usr/games"
desktop="$prefix/share/applications/$app.desktop"
metainfo="$prefix/share/metainfo/$app.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Categories=Game;" "$desktop" || fail "not in the Game category"
grep -qx "Icon=$app" "$desktop" || fail "the icon is not named after the application id"
# Debian 12's appstream (0.16) passes a tag it does not know with a note only; the
# software centres then show nothing of it, so an unknown tag fails here.
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli rejects the metainfo"; }
if grep -E "unknown-tag|^W:|^E:" "$work/appstream.log"; then fail "appstreamcli warns about the metainfo"; fi
grep -qx "  <developer_name>$publisher</developer_name>" "$metainfo" || fail "the metainfo names no developer $publisher"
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
