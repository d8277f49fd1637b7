#!/bin/sh
# SPDX-License-Identifier: MIT
# `cmake --install` into a scratch prefix puts strview (and strconv, when it is
# built) in place with its menu entry, icon and file types; a desktop built on
# GIO then takes *.str and *.wad files for strview's and offers strview for
# them, while another game's WAD file keeps its own type; launching the entry
# with a file hands the file to the program. The installed program answers
# --help, --version and an unknown option without a display.
# Usage: install_test.sh CMAKE BUILD_DIR WANT_STRCONV(0|1)
cmake=$1
build=$2
want_strconv=$3
# shellcheck source=install_scratch.sh
. "$(dirname "$0")/install_scratch.sh"
home=$work

install_into_prefix "$cmake" --install "$build"
require_files share/applications/strview.desktop share/icons/hicolor/scalable/apps/strview.svg \
  share/mime/packages/strview-mime.xml
require_programs strview
if [ "$want_strconv" = 1 ]; then
  require_programs strconv
fi

desktop-file-validate "$prefix/share/applications/strview.desktop" || fail "the desktop entry is not valid"
update-mime-database "$prefix/share/mime" || fail "the file types are not valid"
update-desktop-database "$prefix/share/applications"

# A fresh session that knows only the scratch prefix and the system's own data.
export PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$home" XDG_DATA_DIRS="$prefix/share:/usr/share"
head -c 2560 /dev/zero >"$home/picture.STR"
head -c 800 /dev/zero >"$home/level.wad"
printf 'PWAD\001\000\000\000\014\000\000\000' >"$home/doom.wad"
# STR's type is an application/ one, as WAD's: PCManFM would thumbnail an
# image/ type through gdk-pixbuf alone, never through the thumbnailer.
for expected in "picture.STR application/x-tomb-raider-str" "level.wad application/x-tomb-raider-wad" \
  "doom.wad application/x-doom-wad"; do
  # shellcheck disable=SC2086 # a name and its type, two words
  set -- $expected
  found=$(gio info -a standard::content-type "$home/$1" | sed -n 's/.*content-type: //p')
  [ "$found" = "$2" ] || fail "$1 is taken for $found, not $2"
done
# Installed by the package, our types share one database with the system's
# own: there a WAD file without Doom's mark is still ours, Doom's still Doom's.
if [ -f /usr/share/mime/packages/freedesktop.org.xml ]; then
  shared=$home/shared-data
  mkdir -p "$shared/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/strview-mime.xml" "$shared/mime/packages/"
  update-mime-database "$shared/mime" || fail "the shared file type database could not be made"
  for expected in "level.wad application/x-tomb-raider-wad" "doom.wad application/x-doom-wad"; do
    # shellcheck disable=SC2086 # a name and its type, two words
    set -- $expected
    found=$(XDG_DATA_HOME="$home/none" XDG_DATA_DIRS="$shared" gio info -a standard::content-type "$home/$1" |
      sed -n 's/.*content-type: //p')
    [ "$found" = "$2" ] || fail "in one database with the system's types, $1 is taken for $found, not $2"
  done
fi
for type in application/x-tomb-raider-str application/x-tomb-raider-wad; do
  gio mime "$type" | sed -n '/Registered applications:/,/Recommended applications:/p' | grep -q strview.desktop ||
    fail "strview is not offered for $type"
done

# Launched as a desktop launches it, the entry runs `strview` with the file:
# a stand-in strview first in PATH writes down what it was given. GIO would
# add the file to an Exec line that names none; other desktops don't, so the
# line must name it.
grep -Eq '^Exec=strview .*%[fF]( |$)' "$prefix/share/applications/strview.desktop" ||
  fail "the desktop entry's Exec line names no file"
mkdir "$home/stub"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/given.tmp" && mv "%s/given.tmp" "%s/given"\n' "$home" "$home" "$home" \
  >"$home/stub/strview"
chmod +x "$home/stub/strview"
clicked="$home/my level.STR"
cp "$home/picture.STR" "$clicked"
PATH="$home/stub:$PATH" gio launch "$prefix/share/applications/strview.desktop" "$clicked" ||
  fail "the desktop entry does not launch"
tries=0
while [ ! -f "$home/given" ] && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
[ -f "$home/given" ] || fail "the desktop entry did not start strview"
[ "$(cat "$home/given")" = "$clicked" ] || fail "the desktop entry gave strview '$(cat "$home/given")', not '$clicked'"

# Help and version on standard output with status 0; an unknown option,
# the usage on standard error with status 2; none needs a display.
env -u DISPLAY -u WAYLAND_DISPLAY strview --help >"$home/out" 2>"$home/err" || fail "strview --help failed"
grep -q '^Usage: strview' "$home/out" && [ ! -s "$home/err" ] || fail "strview --help printed no help"
env -u DISPLAY -u WAYLAND_DISPLAY strview --version >"$home/out" 2>"$home/err" || fail "strview --version failed"
grep -q '^strview [0-9]' "$home/out" && [ ! -s "$home/err" ] || fail "strview --version printed no version"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY strview --bogus >"$home/out" 2>"$home/err" || status=$?
[ $status = 2 ] || fail "strview --bogus ended with $status, not 2"
grep -q 'Usage: strview' "$home/err" && [ ! -s "$home/out" ] || fail "strview --bogus printed no usage line"
echo "installed, offered for STR and WAD files, and handed the clicked file"
