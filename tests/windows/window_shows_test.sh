#!/bin/sh
# SPDX-License-Identifier: MIT
# strview.exe as a person starts it, by double-clicking an STR file: under
# wine on an X server of its own (Xvfb), `strview.exe red.str` shows the red
# picture on the screen. Says how long it took from start to the picture.
# Before that, --version and --help print where the program was started from
# (a windowed program has no console of its own), with no display needed.
# Usage: window_shows_test.sh STRVIEW.exe WINE64 WINESERVER SCRATCH
set -eu
exe=$1
wine=$2
wineserver=$3
scratch=$4

program=$exe
. "$(dirname "$0")/wine_prefix.sh"
cd "$scratch"
unset DISPLAY
"$wine" "$exe" --version | tr -d '\r' | grep -q '^strview [0-9]' || { echo "strview.exe --version printed nothing" >&2; exit 1; }
"$wine" "$exe" --help | tr -d '\r' | grep -q '^Usage: strview' || { echo "strview.exe --help printed nothing" >&2; exit 1; }
# What wine started without a display goes before the window's turn.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
# 640 x 480 pixels of the 15-bit word 0x7C00, full red.
perl -e 'print "\x00\x7c" x (640 * 480)' >red.str

cat >watch.sh <<'WATCH'
#!/bin/sh
# On the X server: starts the program, then looks at the screen until a
# good piece of it (100 x 100 pixels) is red, for at most a minute.
set -eu
start=$(date +%s%N)
"$@" red.str >program.log 2>&1 &
i=0
while [ $i -lt 600 ]; do
  if import -window root shot.png 2>/dev/null; then
    red=$(convert shot.png -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' -format '%[fx:mean]' info:)
    if awk "BEGIN { exit !($red * 1280 * 1024 > 10000) }"; then
      echo "the picture showed after $(( ($(date +%s%N) - start) / 1000000 )) ms"
      exit 0
    fi
  fi
  sleep 0.1
  i=$((i + 1))
done
echo "no red picture on the screen after a minute" >&2
exit 1
WATCH
xvfb-run -a -s "-screen 0 1280x1024x24" sh watch.sh "$wine" "$exe"
