#!/bin/sh
# `cmake --install` into a scratch prefix puts strview (and strconv, when it is
# built) in place with its menu entry, icon and file types; a desktop built on
# GIO then takes *.str and *.wad files for strview's and offers strview for
# them, while another game's WAD file keeps its own type.
# Usage: install_test.sh CMAKE BUILD_DIR WANT_STRCONV(0|1)
set -eu
cmake=$1
build=$2
want_strconv=$3
prefix=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$prefix" "$home"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in share/applications/strview.desktop share/icons/hicolor/scalable/apps/strview.svg \
  share/mime/packages/strview-mime.xml; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/strview" ] || fail "not installed: bin/strview"
if [ "$want_strconv" = 1 ]; then
  [ -x "$prefix/bin/strconv" ] || fail "not installed: bin/strconv"
fi

desktop-file-validate "$prefix/share/applications/strview.desktop" || fail "the desktop entry is not valid"
update-mime-database "$prefix/share/mime" || fail "the file types are not valid"
update-desktop-database "$prefix/share/applications"

# A fresh session that knows only the scratch prefix and the system's own data.
export PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$home" XDG_DATA_DIRS="$prefix/share:/usr/share"
head -c 2560 /dev/zero >"$home/picture.STR"
head -c 800 /dev/zero >"$home/level.wad"
printf 'PWAD\001\000\000\000\014\000\000\000' >"$home/doom.wad"
for expected in "picture.STR image/x-tomb-raider-str" "level.wad application/x-tomb-raider-wad" \
  "doom.wad application/x-doom-wad"; do
  set -- $expected
  found=$(gio info -a standard::content-type "$home/$1" | sed -n 's/.*content-type: //p')
  [ "$found" = "$2" ] || fail "$1 is taken for $found, not $2"
done
for type in image/x-tomb-raider-str application/x-tomb-raider-wad; do
  gio mime "$type" | sed -n '/Registered applications:/,/Recommended applications:/p' | grep -q strview.desktop ||
    fail "strview is not offered for $type"
done
echo "installed and offered for STR and WAD files"
