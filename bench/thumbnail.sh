#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time and peak memory of strview-thumbnailer, run as a file manager runs it
# (-s 256), on a 640 x 480 STR file, a 256 MB STR file (640 x 200,000), a
# 48 MiB WAD block (256 x 65,536) and tiny files whose headers claim huge
# pictures. Each time is the median of RUNS runs (default 5), page cache
# warm; the CPU time is the one to compare on a machine others share.
#
# Usage: bench/thumbnail.sh [THUMBNAILER] [FOLDER]
#   THUMBNAILER defaults to build/release/strview-thumbnailer (built if
#   missing); FOLDER holds the scratch files, by default a tmpfs.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
. scripts/common.sh
thumbnailer=$(release_program strview-thumbnailer "${1:-}")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
runs=${RUNS:-5}
base=${2:-/dev/shm}
work=$(mktemp -d "$base/strview-thumbnail.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Varied bytes, so that no run of equal pixels makes the sums easy.
head -c 614400 /dev/urandom >small.str
head -c 1048576 /dev/urandom >mib
{ for _ in $(seq 244); do cat mib; done; head -c $((256000000 - 244 * 1048576)) mib; } >large.str
{ le32 0x21444157; le32 2; head -c 16 /dev/zero; le32 $((65536 * 768)); for _ in $(seq 48); do cat mib; done; } >large.wad
{ le32 0x21444157; le32 0; le32 0xFFFFFFFF; head -c 768 /dev/zero; } >claims-4gb.wad
{ le32 0x21444157; le32 0x1FFFFFFF; } >huge-table.wad
rm mib

run() {  # label file
  local label=$1 file=$2 status=0
  : >times.txt
  for _ in $(seq "$runs"); do
    status=0
    /usr/bin/time -q -a -f '%e %M %U %S' -o times.txt "$thumbnailer" -s 256 "$file" out.png 2>err.txt || status=$?
  done
  local seconds cpu kb
  seconds=$(sort -n times.txt | awk -v n="$runs" 'NR == int((n + 1) / 2) { print $1 }')
  cpu=$(awk '{ print $3 + $4 }' times.txt | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { print $1 }')
  kb=$(sort -k2 -n times.txt | awk '{ k = $2 } END { print k }')
  local result="exit $status"
  [ $status = 0 ] && result="$(identify -format '%w x %h' out.png 2>/dev/null || echo '?') PNG"
  [ $status = 0 ] || result="$result: $(head -c 70 err.txt | tr '\n' ' ')"
  printf '| %-32s | %12s B | %6.2f s | %6.2f s | %6.1f MiB | %s |\n' "$label" "$(stat -c %s "$file")" "$seconds" "$cpu" \
    "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$result"
  rm -f out.png
}

echo "strview-thumbnailer: $thumbnailer, -s 256, median of $runs runs, largest peak"
echo "| file | size | time | CPU time (user + system) | peak memory | result |"
echo "|---|---|---|---|---|---|"
run "STR 640 x 480" small.str
run "STR 640 x 200,000 (256 MB)" large.str
run "WAD 256 x 65,536 block (48 MiB)" large.wad
run "WAD claiming a 4 GB block" claims-4gb.wad
run "WAD claiming 2^29 entries" huge-table.wad
