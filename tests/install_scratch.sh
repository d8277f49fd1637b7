# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the install tests (install_test.sh, install_cli_test.sh,
# plugins/desktop_test.sh): a scratch prefix and a scratch folder, both
# removed when the test ends, `fail`, the install into the prefix, and the
# checks that what should be installed is there.
set -eu
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs `COMMAND... --prefix PREFIX` (cmake --install, maybe through a
# wrapper), its output kept in $work/install.log and shown if it fails.
install_into_prefix() {
  "$@" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "$* failed: $(tail -n 20 "$work/install.log")"
}

# Each a file under the prefix, or a program in its bin/.
require_files() {
  for f do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
}
require_programs() {
  for f do [ -x "$prefix/bin/$f" ] || fail "not installed: bin/$f"; done
}
