#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of `strconv --info` on the largest file of each kind
# it reads: an STR of 1 GiB (its bit-15 count reads every word), a BMP, a PNG
# and a WAD of 1 GiB of pixels, and a few tiny files that claim huge
# pictures. --info should stay under 1 s and 16 MiB on any of them.
#
# Usage: bench/info-figures.sh [STRCONV] [FOLDER]
#   STRCONV defaults to build/release/strconv (built if missing). FOLDER holds
#   the files (about 4 GB; default /var/tmp, a disk, so that the cold figures
#   are a disk's). Warm: the best of three runs with the file in the page
#   cache. Cold: the median of three runs each after dropping the page cache,
#   where this process may (root, /proc/sys/vm/drop_caches writable); "-"
#   otherwise. Making the PNG takes a couple of minutes; STRVIEW_INFO_KEEP=1
#   keeps the files in FOLDER/strconv-info for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
. scripts/common.sh
strconv=$(release_program strconv "${1:-}")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
base=$(realpath "${2:-/var/tmp}")
work=$base/strconv-info
mkdir -p "$work"
[ "${STRVIEW_INFO_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
cd "$work"

gib=1073741824
# 1 GiB and one row of random words: half of them have bit 15 set.
[ -s big.str ] || head -c $((gib + 1280)) /dev/urandom >big.str
# 640 x 559,240 at 24 bits: the most pixels a BMP or PNG is written with.
if [ ! -s big.bmp ] || [ ! -s big.png ]; then
  head -c $((559240 * 1280)) big.str >part.str
  [ -s big.bmp ] || "$strconv" -q -f part.str big.bmp
  [ -s big.png ] || "$strconv" -q -f part.str big.png
  rm -f part.str
fi
# A WAD of 3 entries and a block of 1 GiB (256 x 1,398,101 and a part row).
[ -s big.wad ] || { printf 'WAD!'; le32 3; head -c 24 /dev/zero; le32 $gib; head -c $gib big.str; } >big.wad
# Sparse: 1 GiB and a row of zero words, more rows than the window holds.
truncate -s $((gib + 1280)) sparse.str
# 54 bytes: a 24-bit BMP that claims 16384 x 16384 and holds no pixels.
{ printf 'BM'; le32 54; le32 0; le32 54; le32 40; le32 16384; le32 16384; le16 1; le16 24; le32 0; le32 0
  le32 2835; le32 2835; le32 0; le32 0; } >claims.bmp

can_drop=0
if [ "$(id -u)" -eq 0 ] && (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then can_drop=1; fi

# Prints "seconds KiB" of one run of --info on the file, or of reading it
# whole with dd (what the disk gives, to set the cold figures beside).
once() {
  if [ "$reader" = dd ]; then
    /usr/bin/time -f '%e %M' -o time.txt dd if="$1" of=/dev/null bs=4M 2>/dev/null || true
  else
    /usr/bin/time -f '%e %M' -o time.txt "$strconv" --info "$1" >/dev/null 2>err.txt || true
  fi
  tail -n 1 time.txt
}
# The best (warm) or median (cold) of three runs: "seconds peak-MiB".
figures() {
  local file=$1 mode=$2 runs=()
  [ "$mode" = warm ] && cat "$file" >/dev/null
  for _ in 1 2 3; do
    [ "$mode" = cold ] && { sync; echo 3 >/proc/sys/vm/drop_caches; }
    runs+=("$(once "$file")")
  done
  printf '%s\n' "${runs[@]}" | sort -n | if [ "$mode" = warm ]; then head -n 1; else sed -n 2p; fi |
    awk '{ printf "%s s, %.1f MiB", $1, $2 / 1024 }'
}

echo "strconv: $strconv"
echo "files in $work; cold figures: $([ $can_drop = 1 ] && echo "page cache dropped before each run" || echo "not measured (cannot drop the page cache)")"
echo "| file | bytes | --info says | warm | cold |"
echo "|---|---|---|---|---|"
reader=strconv
for file in big.str sparse.str big.bmp big.png big.wad claims.bmp; do
  says=$("$strconv" --info "$file" 2>&1 | cut -f 3- | tr '\t' ' ' | head -c 60) || true
  cold=-
  [ $can_drop = 1 ] && cold=$(figures "$file" cold)
  printf '| %s | %s | %s | %s | %s |\n' "$file" "$(stat -c %s "$file")" "$says" "$(figures "$file" warm)" "$cold"
done
reader="dd"
cold=-
[ $can_drop = 1 ] && cold=$(figures big.str cold)
printf '| %s | %s | %s | %s | %s |\n' "big.str by dd bs=4M" "$(stat -c %s big.str)" "(the disk's own speed)" "$(figures big.str warm)" "$cold"
