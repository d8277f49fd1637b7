#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from `strview FILE` to its picture on the screen, on an X server of
# its own with no window manager (Xvfb), so that no manager maximizes the
# window: one line a run, then the median.
#
# Usage: bench/first-picture.sh [STRVIEW] [RUNS]
#   STRVIEW defaults to build/release/strview (configured and built if
#   missing); RUNS to 9.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
. scripts/common.sh
strview=$(release_program strview "${1:-}")
runs=${2:-9}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -o "$work/probe" bench/first_picture_probe.c -lX11

# A free display number, and a server on it.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
for _ in $(seq 100); do
  if xdpyinfo >/dev/null 2>&1; then break; fi
  sleep 0.05
done
# Settings of its own: the user's are neither read nor changed.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"

# 640 x 400 of magenta (15-bit word 0x7C1F), which is 0xFF00FF on screen.
printf '\037\174%.0s' $(seq $((640 * 400))) >"$work/magenta.str"
times=()
for _ in $(seq "$runs"); do
  ms=$("$work/probe" ff00ff "$strview" "$work/magenta.str")
  echo "$ms ms"
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {print "median " t[int((NR + 1) / 2)] " ms of " NR " runs"}'
