#!/bin/sh
# SPDX-License-Identifier: MIT
# The desktop pieces as `cmake --install` puts them in a scratch prefix:
# - the thumbnailer entry's Exec line run as a file manager runs it (%s, %i or
#   %u, %o put in), its PNG checked for size and pixels, hostile files refused
#   with no output;
# - the gdk-pixbuf loaders registered in the cache the install wrote, opened
#   by a test program and by gdk-pixbuf-thumbnailer;
# - the Qt plug-ins found through QT_PLUGIN_PATH by QImageReader.
# Usage: desktop_test.sh CMAKE BUILD_DIR PIXBUF_TEST QT_TESTS PRELOAD
#   PIXBUF_TEST: the gdk-pixbuf test program, or empty; QT_TESTS: MAJOR:PROGRAM
#   a Qt built, separated by ';'; PRELOAD: the sanitizers' run time, or empty.
cmake=$1
build=$2
pixbuf_test=$3
qt_tests=$4
preload=$5
# shellcheck source=../install_scratch.sh
. "$(dirname "$0")/../install_scratch.sh"
# Runs a program that is not ours but loads our sanitized code.
foreign() {
  if [ -n "$preload" ]; then LD_PRELOAD=$preload "$@"; else "$@"; fi
}

# The desktop's files as configure made them from the formats' names.
data=$build/data
# What the plug-ins' folder installs (the rest is the other install tests').
install_into_prefix foreign "$cmake" --install "$build/src/plugins"
require_programs strview-thumbnailer
require_files share/thumbnailers/strview.thumbnailer
entry=$prefix/share/thumbnailers/strview.thumbnailer
grep -q '^MimeType=.*application/x-tomb-raider-str;' "$entry" && grep -q '^MimeType=.*application/x-tomb-raider-wad;' "$entry" ||
  fail "the thumbnailer entry does not name both file types"
exec_line=$(sed -n 's/^Exec=//p' "$entry")

# The pixel of a PNG at x, y as RRGGBB, and its size as W H.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tail -n 1; }
size() { identify -format '%w %h' "$1"; }

# A 640 x 480 STR file: the left half red (0x7C00), the right half blue
# (0x001F), rows alike.
# A file of `times` copies of a file's bytes, with few processes.
repeat() {  # file times
  cp "$1" "$1.x1"
  n=1
  while [ $((n * 2)) -le "$2" ]; do cat "$1.x$n" "$1.x$n" >"$1.x$((n * 2))"; n=$((n * 2)); done
  left=$(($2 - n))
  cat "$1.x$n"
  [ $left -eq 0 ] || repeat "$1" $left
}
{ printf '\000\174%.0s' $(seq 320); printf '\037\000%.0s' $(seq 320); } >"$work/row"
repeat "$work/row" 480 >"$work/my title.str"
[ "$(stat -c %s "$work/my title.str")" = 614400 ] || fail "the STR file was not made"
# A WAD file of two entries and a block of 300 rows: green, then from row
# 256 on (the second page) white.
printf '\000\377\000%.0s' $(seq 256) >"$work/green-row"
{
  printf 'WAD!\002\000\000\000'; head -c 16 /dev/zero; printf '\000\204\003\000'  # 300 x 768 = 230400
  repeat "$work/green-row" 256
  head -c $((44 * 768)) /dev/zero | tr '\000' '\377'
} >"$work/level.WAD"

# Runs the entry's Exec line with the input given as %i (a path) or %u (a
# URI), as a file manager does: each %-field one argument.
thumbnail() {  # size input-path output
  t_size=$1 t_path=$2 t_out=$3
  t_uri="file://$(printf '%s' "$t_path" | sed 's/ /%20/g')"
  set -f
  # shellcheck disable=SC2086
  set -- $exec_line
  set +f
  for word do
    shift
    case $word in
      %s) set -- "$@" "$t_size" ;;
      %i) set -- "$@" "$t_path" ;;
      %u) set -- "$@" "$t_uri" ;;
      %o) set -- "$@" "$t_out" ;;
      *) set -- "$@" "$word" ;;
    esac
  done
  PATH="$prefix/bin:$PATH" "$@"
}

thumbnail 128 "$work/my title.str" "$work/str.png" || fail "the thumbnailer failed on an STR file"
[ "$(size "$work/str.png")" = "128 96" ] || fail "the STR thumbnail is $(size "$work/str.png"), not 128 x 96"
[ "$(pixel "$work/str.png" 10 40)" = FF0000 ] || fail "the STR thumbnail's left is $(pixel "$work/str.png" 10 40)"
[ "$(pixel "$work/str.png" 100 40)" = 0000FF ] || fail "the STR thumbnail's right is $(pixel "$work/str.png" 100 40)"
thumbnail 256 "$work/level.WAD" "$work/wad.png" || fail "the thumbnailer failed on a WAD file"
[ "$(size "$work/wad.png")" = "256 128" ] || fail "the WAD thumbnail is $(size "$work/wad.png"), not 256 x 128"
[ "$(pixel "$work/wad.png" 60 60)" = 00FF00 ] || fail "the WAD thumbnail's first page is $(pixel "$work/wad.png" 60 60)"
[ "$(pixel "$work/wad.png" 190 5)" = FFFFFF ] || fail "the WAD thumbnail's second page is $(pixel "$work/wad.png" 190 5)"
[ "$(pixel "$work/wad.png" 190 100)" = 000000 ] || fail "past the block the WAD thumbnail is $(pixel "$work/wad.png" 190 100)"
# The same through a URI, as %u gives it.
sed 's/%i/%u/' "$entry" >"$work/entry"
exec_line=$(sed -n 's/^Exec=//p' "$work/entry")
thumbnail 64 "$work/my title.str" "$work/uri.png" || fail "the thumbnailer failed on a file: URI"
[ "$(size "$work/uri.png")" = "64 48" ] || fail "the thumbnail through a URI is $(size "$work/uri.png")"

# Hostile and broken files: refused, with a reason and no output.
printf 'WAD!\000\000\000\000\377\377\377\377' >"$work/claims-4gb.wad"
head -c 1000 /dev/zero >"$work/short.str"
printf 'x' >"$work/other.bmp"
for bad in claims-4gb.wad short.str other.bmp missing.str; do
  status=0
  "$prefix/bin/strview-thumbnailer" -s 128 "$work/$bad" "$work/bad.png" 2>"$work/err" || status=$?
  [ $status = 1 ] || fail "$bad: exit status $status, not 1"
  [ -s "$work/err" ] || fail "$bad: no reason given"
  [ ! -e "$work/bad.png" ] || fail "$bad: an output was written"
done
# Never over the file it reads, nor over a game file: refused, the file kept.
cp "$work/my title.str" "$work/same.str"
for output in same.str other.WAD; do
  status=0
  "$prefix/bin/strview-thumbnailer" "$work/same.str" "$work/$output" 2>"$work/err" || status=$?
  [ $status = 1 ] && [ -s "$work/err" ] || fail "an output of $output: exit status $status"
done
cmp -s "$work/same.str" "$work/my title.str" || fail "the thumbnailer wrote over its input"
[ ! -e "$work/other.WAD" ] || fail "the thumbnailer wrote a file named as a WAD file"
status=0
"$prefix/bin/strview-thumbnailer" -s 0 "$work/my title.str" "$work/bad.png" 2>/dev/null || status=$?
[ $status = 2 ] || fail "a size of 0 ended with $status, not 2"
echo "thumbnailer: entry run with %i and %u, pixels right, hostile files refused"

# gdk-pixbuf: the cache the install wrote, with our loaders and the system's.
if [ -n "$pixbuf_test" ]; then
  cache=$(find "$prefix" -name loaders.cache | head -n 1)
  [ -n "$cache" ] || fail "the install wrote no gdk-pixbuf loaders cache"
  for type in application/x-tomb-raider-str application/x-tomb-raider-wad image/bmp; do
    grep -q "\"$type\"" "$cache" || fail "the loaders cache lacks $type"
  done
  mkdir -p "$work/share/mime/packages"
  cp "$data/strview-mime.xml" "$work/share/mime/packages/"
  update-mime-database "$work/share/mime" || fail "the file types are not valid"
  export GDK_PIXBUF_MODULE_FILE="$cache" XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/none"
  "$pixbuf_test" || fail "the gdk-pixbuf loaders"
  foreign gdk-pixbuf-thumbnailer -s 128 "$work/my title.str" "$work/pixbuf.png" || fail "gdk-pixbuf-thumbnailer failed"
  [ "$(size "$work/pixbuf.png")" = "128 96" ] || fail "gdk-pixbuf-thumbnailer made $(size "$work/pixbuf.png")"
  [ "$(pixel "$work/pixbuf.png" 10 40)" = FF0000 ] || fail "gdk-pixbuf-thumbnailer's thumbnail is wrong"
  echo "gdk-pixbuf: registered, opens STR and WAD files, gdk-pixbuf-thumbnailer uses it"
fi

# Qt: each plug-in as installed, through QT_PLUGIN_PATH.
IFS=';'
for pair in $qt_tests; do
  major=${pair%%:*}
  program=${pair#*:}
  plugins=$(find "$prefix" -path "*/qt$major/plugins/imageformats/libqstrview.so" | head -n 1)
  [ -n "$plugins" ] || fail "the Qt $major plug-in is not installed"
  QT_PLUGIN_PATH=$(dirname "$(dirname "$plugins")") "$program" || fail "the Qt $major plug-in"
  echo "Qt $major: plug-in found and reads STR and WAD files"
done
