#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory, time and answer of the thumbnailer, the gdk-pixbuf loaders and
# the Qt 5 and Qt 6 plug-ins on hostile files: a name that leads to a device,
# a sparse 1 GiB STR file, an endless stream fed to a loader, WAD streams
# longer than a stream that is held, files that are no picture at all. One
# row a case and surface; run it on two builds to compare them.
#
# Usage: bench/hostile-plugins.sh [BUILD_FOLDER]
#   BUILD_FOLDER defaults to build/release-plugins (configured and built if
#   missing, without the window and strconv). Each case is stopped after
#   STRVIEW_HOSTILE_SECONDS (default 120).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [ -z "$build" ]; then
  build=build/release-plugins
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTRVIEW_GUI=OFF -DSTRVIEW_CLI=OFF -DSTRVIEW_GIMP_PLUGIN=OFF >/dev/null
  cmake --build "$build" -j2 --target strview-thumbnailer pixbufloader-strview-str pixbufloader-strview-wad \
    strview_qt5_imageformat strview_qt6_imageformat >/dev/null
fi
build=$(realpath "$build")
limit=${STRVIEW_HOSTILE_SECONDS:-120}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The probes: a viewer's way into each toolkit.
# shellcheck disable=SC2046 # pkg-config's flags are words of their own
cc -O2 -o "$work/probe-pixbuf" bench/plugin_probe_pixbuf.c $(pkg-config --cflags --libs gdk-pixbuf-2.0)
for major in 5 6; do
  # shellcheck disable=SC2046 # pkg-config's flags are words of their own
  c++ -O2 -fPIC -o "$work/probe-qt$major" bench/plugin_probe_qt.cpp $(pkg-config --cflags --libs "Qt${major}Gui")
done
"$(pkg-config --variable=gdk_pixbuf_query_loaders gdk-pixbuf-2.0)" "$build"/gdk-pixbuf-loaders/*.so >"$work/loaders.cache"
mkdir -p "$work/share/mime/packages"
# The MIME types as configure writes them from the formats' names.
cp "$build/data/strview-mime.xml" "$work/share/mime/packages/"
update-mime-database "$work/share/mime" 2>/dev/null
export GDK_PIXBUF_MODULE_FILE=$work/loaders.cache XDG_DATA_DIRS="$work/share:/usr/share" QT_QPA_PLATFORM=offscreen

cd "$work"
ln -s /dev/zero zero.str                       # 9 bytes: a name that leads to a device
truncate -s 1G sparse.str                      # 640 x 838,860 of black, on no disk
: >empty.str                                   # no row
head -c 1000 /dev/urandom >random.str          # less than a row
head -c 4096 /dev/urandom >random.wad          # a table that does not walk
head -c 12800 /dev/zero >same.str              # a game file named as the output too
before=$(md5sum <same.str)
# WAD streams of 257 MiB, zeros after their headers: a table of 2^32 - 1
# entries that never ends in time; a block of 87381 rows (64 MiB) and 193 MiB
# after it; a block of 349998 rows (256.3 MiB).
printf 'WAD!\377\377\377\377' >table.wad
printf 'WAD!\000\000\000\000\000\377\377\003' >block64.wad
printf 'WAD!\000\000\000\000\000\214\005\020' >block256.wad
truncate -s 257M table.wad block64.wad block256.wad

printf '%-12s %-28s %10s %8s  %s\n' surface case "peak KiB" seconds answer
row() {  # surface case command...
  local surface=$1 name=$2 answer
  shift 2
  : >time.txt
  answer=$(timeout "$limit" /usr/bin/time -f '%M %e' -o time.txt "$@" 2>err.txt | tail -n 1) || true
  [ -n "$answer" ] || answer="status, stderr: $(head -c 100 err.txt | tr '\n' ' ')"
  # /usr/bin/time's line is the last; a case stopped by timeout has none.
  read -r kib seconds < <(tail -n 1 time.txt | grep -E '^[0-9]+ [0-9.]+$') || { kib=-; seconds=">$limit"; }
  printf '%-12s %-28s %10s %8s  %s\n' "$surface" "$name" "$kib" "$seconds" "$answer"
}

# The thumbnailer's answer as a line: written, or refused with its status.
# shellcheck disable=SC2016 # expanded by the sh it runs
thumbnailer=(sh -c '"$0" "$@" 2>/dev/null && echo written || echo "refused ($?)"' "$build/strview-thumbnailer")
for file in zero.str sparse.str empty.str random.str random.wad; do
  row thumbnailer "$file" "${thumbnailer[@]}" "$file" out.png
  row gdk-pixbuf "$file" "$work/probe-pixbuf" file "$file"
  for major in 5 6; do
    row "Qt $major" "$file" env QT_PLUGIN_PATH="$build/qt$major-plugins" "$work/probe-qt$major" read "$file"
    row "Qt $major" "canRead $file" env QT_PLUGIN_PATH="$build/qt$major-plugins" "$work/probe-qt$major" canread "$file"
  done
done
row gdk-pixbuf "257 MiB fed in 4 KiB" "$work/probe-pixbuf" feed application/x-tomb-raider-str /dev/zero 4096 269484032
for file in table.wad block64.wad block256.wad; do
  row gdk-pixbuf "$file (257 MiB), 4 KiB" "$work/probe-pixbuf" feed application/x-tomb-raider-wad "$file" 4096
done
row gdk-pixbuf "1 GiB STR fed in 64 KiB" "$work/probe-pixbuf" feed application/x-tomb-raider-str sparse.str 65536
row "Qt 5" "1 GiB STR in a QBuffer" env QT_PLUGIN_PATH="$build/qt5-plugins" "$work/probe-qt5" buffer str sparse.str
# Streams that pause, through a pipe: a 780-byte WAD then silence, and a
# title STR through a named pipe opened by name (QFile on the pipe).
printf 'WAD!\000\000\000\000\000\003\000\000' >small.wad
head -c 768 /dev/zero >>small.wad
head -c 12800 /dev/zero >title.str
mkfifo title-pipe.str wad-pipe
for major in 5 6; do
  # The writer stays (asleep) without closing the pipe: silence, not an end.
  sh -c 'cat small.wad; exec sleep 300' >wad-pipe &
  feeder=$!
  row "Qt $major" "780-byte WAD, then silence" env QT_PLUGIN_PATH="$build/qt$major-plugins" "$work/probe-qt$major" \
    stdin wad <wad-pipe
  kill "$feeder" 2>/dev/null || true
  timeout 20 cat title.str >title-pipe.str &
  row "Qt $major" "title STR through a pipe" env QT_PLUGIN_PATH="$build/qt$major-plugins" "$work/probe-qt$major" read title-pipe.str
done
row thumbnailer "output named .wad" "${thumbnailer[@]}" same.str out.wad
[ -e out.wad ] && echo "out.wad: WRITTEN" || echo "out.wad: not written"
row thumbnailer "same.str same.str" "${thumbnailer[@]}" same.str same.str
[ "$(md5sum <same.str)" = "$before" ] && echo "same.str: unchanged" || echo "same.str: OVERWRITTEN"
