# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the project's scripts and benchmarks share, sourced from the
# repository's root: `. scripts/common.sh`.

# install_packages [PACKAGE...]: Debian's packages of those names installed
# with apt-get (through sudo where not root); nothing is done for none.
install_packages() {
  [ $# -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "$@"
}

# release_build [-DNAME=VALUE...] TARGET...: build/release configured as a
# Release build (with those settings) and the targets built, only errors
# shown; STRVIEW_JOBS jobs (default 2).
release_build() {
  local settings=()
  while [ $# -gt 0 ] && [[ $1 == -D* ]]; do
    settings+=("$1")
    shift
  done
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release "${settings[@]}" >/dev/null
  cmake --build build/release -j"${STRVIEW_JOBS:-2}" --target "$@" >/dev/null
}

# release_program TARGET [GIVEN]: the absolute path of GIVEN, or, where it is
# empty, of build/release/TARGET, built first.
release_program() {
  local given=${2:-}
  if [ -z "$given" ]; then
    release_build "$1"
    given=build/release/$1
  fi
  realpath "$given"
}

# Integers as raw bytes on standard output: le16, le32 little-endian, be32
# big-endian.
byte() { printf '%b' "\\$(printf %03o $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 "$1"; le16 $(($1 >> 16)); }
be32() { byte $(($1 >> 24)); byte $(($1 >> 16)); byte $(($1 >> 8)); byte "$1"; }
