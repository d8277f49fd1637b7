#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long strview lives on after File > Exit, in a virtual X display with a
# window manager and a clipboard manager (bench/clipboard_manager.c, which
# fetches every target of the clipboard at a handover, as desktops' managers
# do), after a run that did nothing, one that used the file dialogs, one that
# copied a texture page, and one that did both. For each: the time from the
# Exit key to the window going, and from the window going to the process's
# end, the median of RUNS runs (default 5), and what the manager was handed.
# Needs: xvfb openbox xdotool libx11-dev.
# Usage: bench/exit-time.sh [STRVIEW]
#   STRVIEW defaults to build/release/strview (built if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-}
if [ -z "$app" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j2 --target strview >/dev/null
  app=$PWD/build/release/strview
fi
app=$(realpath "$app")
runs=${RUNS:-5}
work=$(mktemp -d)
# strview's settings and Qt's dialog history go to scratch folders.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

cc -O2 -o "$work/clipboard_manager" bench/clipboard_manager.c -lX11
# A WAD file of one texture page: a table of no entries, then 256 x 256
# pixels of varied bytes.
{ printf 'WAD!\001\000\000\000'; head -c 8 /dev/zero; printf '\000\000\003\000'; head -c 196608 /dev/urandom; } \
  >"$work/level.wad"

# A display of its own: Xvfb picks a free number and says which.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "exit-time: Xvfb did not start" >&2; exit 1; }
display=$(cat "$work/display")
export DISPLAY=:$display
openbox >/dev/null 2>&1 &
pids+=($!)
"$work/clipboard_manager" >"$work/manager.log" 2>&1 &
pids+=($!)
sleep 1

now() { date +%s.%N; }
# One run: starts strview on the WAD file, does what is asked, then Exit;
# prints the two times.
run() {
  "$app" "$work/level.wad" >/dev/null 2>&1 &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --onlyvisible --name strview 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "exit-time: strview showed no window" >&2; exit 1; }
  sleep 1
  xdotool windowactivate --sync "$window"
  case $1 in *copy*)
    xdotool key g && sleep 0.3                                        # the grid on
    xdotool mousemove --window "$window" 100 120 click 1 && sleep 0.3  # page 0 selected
    xdotool key alt+v && sleep 0.4 && xdotool key y && sleep 0.4      # View > Copy Page
  esac
  case $1 in *dialogs*)
    for item in o s; do                                               # Open Str, Save as Bitmap: cancelled
      xdotool key alt+f && sleep 0.4 && xdotool key "$item" && sleep 1 && xdotool key Escape && sleep 0.4
    done
  esac
  xdotool key alt+f && sleep 0.4
  local start gone ended
  start=$(now)
  xdotool key e
  while xdotool search --pid "$pid" --onlyvisible --name strview >/dev/null 2>&1; do sleep 0.002; done
  gone=$(now)
  wait "$pid"
  ended=$(now)
  awk -v s="$start" -v g="$gone" -v e="$ended" 'BEGIN { printf "%.3f %.3f\n", g - s, e - g }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-16s %14s %22s\n' "run" "window gone" "process ended after"
for what in bare dialogs copy dialogs+copy; do
  : >"$work/times"
  for _ in $(seq "$runs"); do run "$what" >>"$work/times"; done
  printf '%-16s %12s s %20s s\n' "$what" "$(cut -d' ' -f1 "$work/times" | median)" "$(cut -d' ' -f2 "$work/times" | median)"
done
echo "The clipboard manager was handed, at each exit after a copy:"
grep '^handed over' "$work/manager.log" | sort | uniq -c
