#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs every command of the README's `sh` code blocks, as a reader would type
# them, in a scratch folder with the files they name made first, so that the
# README can't drift from what the programs do. Each line must succeed, or be
# one of the few kinds below that can't run inside a test, each for a reason:
# a new command in the README is run unless it is listed here.
# `build/release` is the build folder under test, HOME a scratch one (so
# `~/.local` is too), and the programs come from the build folder until the
# README installs them.
# Usage: readme_test.sh README CMAKE BUILD_DIR PRELOAD
#   PRELOAD: the sanitizers' run time, for programs not ours that load our
#   plug-ins (gdk-pixbuf-query-loaders during the install), or empty.
set -eu
# CMAKE is taken for the test's own command line; the README's lines run the
# cmake they name, as a reader's would.
readme=$1
build=$3
preload=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What can't run here, and why.
skip_reason() {
  case $1 in
    sudo\ *) echo "installs into the system" ;;
    ./scripts/run* | ./scripts/test*) echo "builds and tests the tree: what runs this test" ;;
    ./scripts/build-debs*) echo "tests/package_test.sh builds and checks the packages" ;;
    ./scripts/build-windows*) echo "scripts/test builds and tests the Windows build" ;;
    ./scripts/release*) echo "builds every artefact of a release, a committed tree's" ;;
    cmake\ -S* | cmake\ --build*) echo "the build under test is the one configured and built" ;;
    "strview "[!-]*) echo "opens a window" ;;
    *) return 1 ;;
  esac
}

# The commands: each line of each ```sh block.
awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0; next } inside && NF { print }' "$readme" >"$work/commands"
[ -s "$work/commands" ] || fail "no sh code blocks found in $readme"
# A newcomer reads what strview is and sees it first, then finds the two
# commands that build it and test it, before anything about packages.
first_block=$(awk '/^```sh$/ { inside = 1; next } /^```/ { if (inside) exit; next } inside && NF { print $1 }' "$readme")
[ "$first_block" = "$(printf './scripts/run\n./scripts/test')" ] ||
  fail "the README's first commands are not ./scripts/run and ./scripts/test"
awk '/^## / { exit } /^!\[/ { found = 1 } END { exit !found }' "$readme" ||
  fail "the README shows no screenshot before its first section"

# The files the commands name: STR pictures (640 x 480, one with bit 15 set in
# its words), a folder of them, a WAD file of one texture page and a copy
# under another name, and a picture that fits its block.
mkdir -p "$work/home" "$work/here/build" "$work/here/levels/sub"
ln -s "$build" "$work/here/build/release"
cd "$work/here"
head -c 614400 /dev/zero | tr '\000' '\021' >title.str
head -c 614400 /dev/zero | tr '\000' '\201' >level2.str
cp title.str levels/a.str
cp level2.str levels/sub/b.str
{ printf 'WAD!\001\000\000\000'; head -c 8 /dev/zero; printf '\000\000\003\000'; head -c 196608 /dev/zero | tr '\000' '\100'; } >level1.wad
cp level1.wad level1.wad.orig
"$build/strconv" -q --from wad level1.wad.orig edited.bmp || fail "could not make the edited picture"

export HOME="$work/home" PATH="$work/home/.local/bin:$build:$PATH" QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME XDG_CONFIG_HOME
ran=0
while IFS= read -r line; do
  if reason=$(skip_reason "$line"); then
    echo "skipped ($reason): $line"
    continue
  fi
  case $line in
    cmake\ --install*) [ -z "$preload" ] || export LD_PRELOAD="$preload" ;;
  esac
  bash -o pipefail -c "$line" </dev/null >"$work/out" 2>"$work/err" ||
    fail "'$line' failed: $(cat "$work/err")"
  unset LD_PRELOAD
  case $line in
    cmake\ --install*) cp "$work/out" "$work/install.out" ;;
  esac
  echo "ran: $line"
  ran=$((ran + 1))
done <"$work/commands"

# What the README says these commands leave behind.
[ -f pngs/levels/a.png ] || fail "strconv -r made no pngs/levels/a.png"
[ -f pngs/levels/sub/b.png ] || fail "strconv -r kept no sub-folder: no pngs/levels/sub/b.png"
[ -f level2.bmp ] || fail "strconv level2.str left no level2.bmp beside it"
[ -s piped.png ] || fail "the pipe wrote no piped.png"
[ -f pages/level1-page-00.png ] || fail "strconv --split-pages made no pages/level1-page-00.png"
[ -x "$HOME/.local/bin/strconv" ] || fail "the install to ~/.local put no strconv in ~/.local/bin"
[ -f "$HOME/.local/share/mime/mime.cache" ] || fail "the install to ~/.local left the file types not brought up to date"
# The install says only what a person must do: how to point gdk-pixbuf and
# Qt programs at plug-ins outside the system's folders.
[ -f "$work/install.out" ] || fail "the README installs nothing with cmake --install"
said=$(grep -v -e '^-- Install configuration: ' -e '^-- Installing: ' -e '^-- Up-to-date: ' -e 'GDK_PIXBUF_MODULE_FILE=/' -e 'QT_PLUGIN_PATH=/' \
  "$work/install.out" || true)
[ -z "$said" ] || fail "the install says more than a person must do: $said"
echo "$ran README commands ran"
