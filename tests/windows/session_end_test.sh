#!/bin/sh
# SPDX-License-Identifier: MIT
# The user logs off (or Windows shuts down) while strview.exe is replacing a
# file: it ends without leaving its temporary file, and the old file is as it
# was. Under wine, whose wineboot ends the session as Windows does, telling
# every program's windows, on an X server of its own (Xvfb) for them.
# Usage: session_end_test.sh PROBE.exe WINE64 WINESERVER SCRATCH
set -eu
if [ "${STRVIEW_ON_XVFB:-}" != 1 ]; then
  STRVIEW_ON_XVFB=1 exec xvfb-run -a sh "$0" "$@"
fi
probe=$1
wine=$2
wineserver=$3
scratch=$4
fail() { echo "session_end: $*" >&2; exit 1; }

program=$probe
. "$(dirname "$0")/wine_prefix.sh"
mkdir -p "$scratch/files"
printf 'old' >"$scratch/files/picture.str"

"$wine" "$probe" "$("$wine" winepath -w "$scratch/files/picture.str" | tr -d '\r')" >"$scratch/probe.log" 2>&1 &
probe_pid=$!
i=0
until grep -q writing "$scratch/probe.log" 2>/dev/null; do
  [ $i -lt 300 ] || fail "the probe did not start writing: $(cat "$scratch/probe.log")"
  sleep 0.1
  i=$((i + 1))
done
[ -n "$(find "$scratch/files" -name '*strview-partial*')" ] || fail "no temporary file while writing"

"$wine" wineboot -e >/dev/null 2>&1 || true
i=0
while kill -0 $probe_pid 2>/dev/null; do
  [ $i -lt 300 ] || fail "the probe did not end with the session"
  sleep 0.1
  i=$((i + 1))
done
left=$(find "$scratch/files" -mindepth 1 ! -name picture.str)
[ -z "$left" ] || fail "left behind: $left"
[ "$(cat "$scratch/files/picture.str")" = old ] || fail "the old file changed"
