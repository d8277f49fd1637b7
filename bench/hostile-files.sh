#!/usr/bin/env bash
# Peak memory, time and output of strconv on tiny files whose headers claim
# huge pictures: a 54-byte BMP of 16384 x 16384 at 24 bits with no pixels, a
# 120-byte run-length BMP of the same size, a PNG of 18000 x 18000 (about
# 1 MB, made from the first file), and a 118-byte 4-bit BMP of 256 x 5,592,405
# put into a 12-byte WAD whose block size field says 0xFFFFFFFF.
#
# Usage: bench/hostile-files.sh [STRCONV] [FOLDER]
#   STRCONV defaults to build/release/strconv (built if missing); FOLDER holds
#   the scratch files (several GB for the WAD case), by default a tmpfs.
set -euo pipefail
cd "$(dirname "$0")/.."
strconv=${1:-}
if [ -z "$strconv" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j2 --target strconv >/dev/null
  strconv=$PWD/build/release/strconv
fi
strconv=$(realpath "$strconv")
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
base=${2:-/dev/shm}
work=$(mktemp -d "$base/strconv-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"; }
le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))"; }
# A BMP with the 40-byte header: width height bits compression colours data-bytes
bmp_header() {
  local w=$1 h=$2 bits=$3 comp=$4 colours=$5 data=$6
  local offset=$((54 + 4 * colours))
  printf 'BM'; le32 $((offset + data)); le32 0; le32 $offset
  le32 40; le32 "$w"; le32 "$h"; le16 1; le16 "$bits"; le32 "$comp"; le32 "$data"
  le32 2835; le32 2835; le32 "$colours"; le32 0
  for ((i = 0; i < colours; i++)); do le32 $((i * 0x111111)); done
}
bmp_header 16384 16384 24 0 0 0 >plain.bmp                     # 54 bytes
{ bmp_header 16384 16384 4 2 16 2; printf '\000\001'; } >rle4.bmp  # 120 bytes: end of picture at once
bmp_header 256 5592405 4 0 16 0 >tall4.bmp                      # 118 bytes
{ le32 0x21444157; le32 0; le32 0xFFFFFFFF; } >empty.wad        # 12 bytes
# The PNG: the plain BMP's size but 18000 square, black, through strconv itself.
bmp_header 18000 18000 24 0 0 0 >png-source.bmp
"$strconv" png-source.bmp big.png 2>/dev/null || true

run() {  # label, then the command's arguments
  local label=$1; shift
  local status=0
  /usr/bin/time -f '%M %e' -o time.txt "$strconv" "$@" >/dev/null 2>err.txt || status=$?
  read -r kb seconds < <(tail -n 1 time.txt)
  printf '| %-44s | %7.1f MiB | %6.2f s | exit %d %s |\n' "$label" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$seconds" "$status" \
    "$(head -c 80 err.txt | tr '\n' ' ')"
}
size() { if [ -e "$1" ]; then stat -c %s "$1"; else echo none; fi; }

echo "strconv: $strconv"
printf 'files: plain.bmp %s B, rle4.bmp %s B, tall4.bmp %s B, empty.wad %s B, big.png %s B\n' \
  "$(size plain.bmp)" "$(size rle4.bmp)" "$(size tall4.bmp)" "$(size empty.wad)" "$(size big.png)"
echo "| case | peak memory | time | result |"
echo "|---|---|---|---|"
run "--info plain.bmp" --info plain.bmp
run "--info rle4.bmp" --info rle4.bmp
run "--info big.png" --info big.png
run "plain.bmp -> png" plain.bmp out.png;  echo "  output: $(size out.png) bytes"; rm -f out.png
run "plain.bmp -> bmp" plain.bmp out.bmp;  echo "  output: $(size out.bmp) bytes"; rm -f out.bmp
run "rle4.bmp -> str" rle4.bmp out.str;    echo "  output: $(size out.str) bytes"; rm -f out.str
run "big.png -> str" big.png out.str;      echo "  output: $(size out.str) bytes"; rm -f out.str
mkdir -p j2
run "-j 2 --to str -o j2 plain.bmp rle4.bmp" -j 2 --to str -o j2 plain.bmp rle4.bmp; rm -rf j2
run "--into-wad empty.wad tall4.bmp" --into-wad empty.wad tall4.bmp
echo "  empty.wad: $(size empty.wad) bytes"
