#!/bin/sh
# SPDX-License-Identifier: MIT
# Every test runs with a home and settings folders of its own inside the
# build folder (tests/CMakeLists.txt sets HOME and XDG_*_HOME for each), so
# that a test run leaves the person's own home as it found it: no file
# dialog's history in ~/.config/QtProject.conf, no settings, caches or data.
# "record" runs before every test: it notes what the real home holds where
# programs keep such things, and makes the scratch home anew. "compare" runs
# after every test and fails on any difference.
# Usage: scratch_home.sh record|compare SCRATCH_HOME STATE_FILE
#   run with the person's own HOME.
set -eu
mode=$1
home=$HOME
scratch=$2
state_file=$3

# The names in the home and in ~/.cache (whose other folders are the builds'
# caches, ccache's and Qt's for Windows, changing as they like), and every
# file of ~/.config, ~/.local and ~/.cache/thumbnails with its size and time.
state() {
  cd "$home" || return 0
  {
    find . -mindepth 1 -maxdepth 1 -printf '%f\n'
    if [ -d .cache ]; then find .cache -mindepth 1 -maxdepth 1 -printf '.cache/%f\n'; fi
    for folder in .config .local .cache/thumbnails; do
      if [ -d "$folder" ]; then find "$folder" -printf '%p %y %s %T@\n'; fi
    done
  } | sort
}

case $mode in
  record)
    state >"$state_file"
    rm -rf "$scratch"
    mkdir -p "$scratch/.config" "$scratch/.cache" "$scratch/.local/share"
    ;;
  compare)
    [ -f "$state_file" ] || { echo "FAIL: no state of $home was recorded" >&2; exit 1; }
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    state >"$now"
    if ! diff -u "$state_file" "$now" >&2; then
      echo "FAIL: the tests changed $home (above: - before, + after); each test must keep to HOME=$scratch" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: scratch_home.sh record|compare SCRATCH_HOME STATE_FILE" >&2
    exit 2
    ;;
esac
