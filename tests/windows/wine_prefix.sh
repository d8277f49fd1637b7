# shellcheck shell=sh
# SPDX-License-Identifier: MIT
# Sourced by the tests under wine once they have set $program (what they
# run), $wine, $wineserver and $scratch: checks that the program was built,
# makes a wine prefix of the test's own in $scratch anew, and ends its wine
# server however the test ends.
# shellcheck disable=SC2154  # the variables are the sourcing test's
[ -f "$program" ] || { echo "$(basename "$0"): no $program (scripts/build-windows --tests builds it)" >&2; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
