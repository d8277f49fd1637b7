#!/bin/sh
# SPDX-License-Identifier: MIT
# The window's tests built for Windows (scripts/build-windows --tests), run
# under wine on the Windows platform plug-in: the same tests as the Linux
# build's, on the window strview.exe is. On an X server of their own (Xvfb),
# in a wine desktop, which manages the windows as Windows does (maximizing,
# activating, the pointer over them) where X has no window manager.
# Usage: window_exe_test.sh TESTS.exe WINE64 WINESERVER SCRATCH
set -eu
tests=$1
wine=$2
wineserver=$3
scratch=$4

program=$tests
. "$(dirname "$0")/wine_prefix.sh"
cd "$scratch"
windows_tests=$("$wine" winepath -w "$tests" 2>/dev/null | tr -d '\r')
# The desktop returns once the program runs; the wine server ends with it.
# (The inner script's arguments expand there, not here.)
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '"$1" explorer /desktop=tests,1920x1080 "$2" -platform windows \
  -o results.txt,txt >wine.log 2>&1; "$3" -w' sh "$wine" "$windows_tests" "$wineserver"
[ -f results.txt ] || { echo "window_exe: the tests did not start; wine said:" >&2; cat wine.log >&2; exit 1; }
# Qt's complaints of calls wine lacks (non-client DPI scaling) and of the
# tests' own warnings say nothing of the window; passes and failures do.
grep -v -e 'EnableNonClientDpiScaling' -e '^QWARN' results.txt || true
grep -q '^Totals: [0-9]* passed, 0 failed' results.txt
