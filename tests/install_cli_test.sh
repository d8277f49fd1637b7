#!/bin/sh
# SPDX-License-Identifier: MIT
# `cmake --install` into a scratch prefix puts strconv's manual page (and
# strview's, when the window is built) where man finds it, and they render;
# strconv's bash completion is installed where bash-completion looks for it
# and offers the options, the format words and the files strconv reads.
# Usage: install_cli_test.sh CMAKE BUILD_DIR WANT_STRVIEW(0|1)
cmake=$1
build=$2
want_strview=$3
# shellcheck source=install_scratch.sh
. "$(dirname "$0")/install_scratch.sh"

install_into_prefix "$cmake" --install "$build"
require_programs strconv

# Each page renders, with its name line and a line only it has.
check_page() {
  require_files "share/man/man1/$1"
  file="$prefix/share/man/man1/$1"
  MANWIDTH=80 man -l "$file" 2>"$work/man.err" >"$work/man.txt" || fail "man can't render $1"
  [ ! -s "$work/man.err" ] || fail "man warns about $1: $(cat "$work/man.err")"
  grep -q -- "$2" "$work/man.txt" || fail "$1 has no name line"
  grep -q -- "$3" "$work/man.txt" || fail "$1 lacks $3"
}
check_page strconv.1 "strconv - convert the pictures" "--no-clobber"
if [ "$want_strview" = 1 ]; then
  check_page strview.1 "strview - view and convert" "Ctrl+Plus"
fi
MANPATH="$prefix/share/man" man -w strconv | grep -q "^$prefix/" || fail "man -w doesn't find strconv's page"

require_files share/bash-completion/completions/strconv
completion="$prefix/share/bash-completion/completions/strconv"
mkdir "$work/dir" "$work/dir/sub"
: >"$work/dir/a.str"
: >"$work/dir/B.WAD"
: >"$work/dir/notes.txt"
cd "$work/dir"
# Asks the completion as bash would for the words given, the last being the
# one under the cursor; prints the offers one a line.
complete_words() {
  bash -c '
    . /usr/share/bash-completion/bash_completion
    . "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _strconv strconv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' "$completion" strconv "$@"
}
offers=$(complete_words --)
for option in --to --from --no-clobber --recursive --info --into-wad --jobs --verbose --quiet; do
  echo "$offers" | grep -qx -- "$option" || fail "the completion doesn't offer $option"
done
[ "$(complete_words --to '' | tr '\n' ' ')" = "bmp png str " ] || fail "--to offers $(complete_words --to '')"
[ "$(complete_words --from '' | tr '\n' ' ')" = "bmp png str wad " ] || fail "--from offers $(complete_words --from '')"
[ "$(complete_words --to bmp '' | tr '\n' ' ')" = "B.WAD a.str sub " ] ||
  fail "files offered: $(complete_words --to bmp '')"
[ "$(complete_words -o '' | tr '\n' ' ')" = "sub " ] || fail "-o offers $(complete_words -o '')"
echo "manual pages render; the completion offers the options, formats and pictures"
