#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# strconv beside cp (and ffmpeg) as whole processes, page cache warm, with
# hyperfine: the big conversions, a small one where start-up dominates, a
# batch of 1,000 small files, and the peak memory of each conversion.
#
# Usage: bench/strconv-vs-cp.sh [FOLDER]
#   FOLDER holds the scratch files (about 1.5 GB); by default a tmpfs
#   (/dev/shm), so that the figures are the programs' and not the disk's.
#   strconv waits for its output to reach the disk before it renames it into
#   place, and cp does not, so on a disk the comparison is one of the disk.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v ffmpeg >/dev/null || need+=(ffmpeg)
[ -x /usr/bin/time ] || need+=(time)
command -v jq >/dev/null || need+=(jq)
# shellcheck source=scripts/common.sh
. scripts/common.sh
install_packages "${need[@]}"
strconv=$(release_program strconv)

base=${1:-/dev/shm}
work=$(mktemp -d "$base/strconv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "Making the files in $work ..."
head -c 256000000 /dev/urandom >big.str                     # 640 x 200,000
"$strconv" big.str big.bmp                                  # 384,000,054 bytes
{
  # A WAD file: first word, 3 entries, the block size, a 256 x 65,536 block, a tail.
  printf 'WAD!\x03\x00\x00\x00'
  head -c 24 /dev/zero
  printf '\x00\x00\x00\x03'                                 # 50,331,648
  head -c 50331648 /dev/urandom
  head -c 1000 /dev/urandom
} >big.wad
head -c 307200 /dev/urandom >small.str                      # 640 x 240
mkdir batch batch-out
for i in $(seq -w 1 1000); do cp small.str "batch/s$i.str"; done
cat big.str big.bmp big.wad batch/* >/dev/null             # warm the page cache

results=()
# Runs hyperfine on the commands. The figures are medians: the machine may be
# shared, and a median shrugs off a run that another program slowed down.
compare() {
  local name=$1 runs=$2
  shift 2
  hyperfine -N --warmup 1 --runs "$runs" --export-json "$name.json" "$@" >&2
  results+=("$name")
}
median() { jq -r ".results[$2].median" "$1.json"; }

compare str-bmp 10 "cp big.str copy.str" "$strconv -f big.str out.bmp" \
  "ffmpeg -v error -y -f rawvideo -pix_fmt rgb555le -s 640x200000 -i big.str -pix_fmt bgr24 ffmpeg.bmp"
compare bmp-str 10 "cp big.bmp copy.bmp" "$strconv -f big.bmp out.str"
compare wad-bmp 20 "cp big.wad copy.wad" "$strconv -f big.wad wad.bmp"
compare small 200 "cp small.str copy-small.str" "$strconv -f small.str small.bmp"
# One job and two: per file and core, one job should cost what two do. -q:
# random STR files set bit 15 in half their words, and each would say so.
hyperfine --warmup 1 --runs 10 --export-json batch.json \
  "$strconv -q -f -j 2 --to bmp -o batch-out batch/*.str" \
  "$strconv -q -f -j 1 --to bmp -o batch-out batch/*.str" >&2

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }

echo
echo "Median times:"
echo "| conversion | cp | strconv | strconv / cp | ffmpeg | ffmpeg / strconv | strconv peak memory |"
echo "|---|---|---|---|---|---|---|"
row() {
  local name=$1 label=$2 ff=$3 mem
  shift 3
  mem=$(peak "$@")
  local cp sc
  cp=$(median "$name" 0)
  sc=$(median "$name" 1)
  if [ "$ff" = yes ]; then
    local f
    f=$(median "$name" 2)
    awk -v l="$label" -v c="$cp" -v s="$sc" -v f="$f" -v m="$mem" 'BEGIN {
      printf "| %s | %.3f s | %.3f s | %.2f x | %.3f s | %.1f x | %.1f MiB |\n", l, c, s, s / c, f, f / s, m / 1024 }'
  else
    awk -v l="$label" -v c="$cp" -v s="$sc" -v m="$mem" 'BEGIN {
      printf "| %s | %.4f s | %.4f s | %.2f x | | | %.1f MiB |\n", l, c, s, s / c, m / 1024 }'
  fi
}
row str-bmp "STR -> BMP, 640 x 200,000 (256 MB)" yes "$strconv" -f big.str out.bmp
row bmp-str "BMP -> STR, 640 x 200,000 (384 MB)" no "$strconv" -f big.bmp out.str
row wad-bmp "WAD -> BMP, 256 x 65,536 block (48 MiB)" no "$strconv" -f big.wad wad.bmp
row small "STR -> BMP, 640 x 240 (300 KiB)" no "$strconv" -f small.str small.bmp
awk -v t="$(jq -r '.results[0].median' batch.json)" -v u="$(jq -r '.results[1].median' batch.json)" 'BEGIN {
  printf "\nBatch of 1,000 STR files of 640 x 240 to BMP with -j 2: %.2f s, %.0f files a second\n", t, 1000 / t
  printf "The same with -j 1: %.2f s, %.0f files a second (%.2f x the time of -j 2)\n", u, 1000 / u, u / t }'
cmp -s out.bmp big.bmp && echo "The STR -> BMP output is byte for byte the BMP made before the runs."
