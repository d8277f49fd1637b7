#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory, time, bytes written and message of strconv on tiny files that
# claim huge pictures, and on an endless standard input. One table, one row a
# case; run it on two builds to compare them.
#
# Usage: bench/hostile-files.sh [STRCONV] [FOLDER]
#   STRCONV defaults to build/release/strconv (built if missing); FOLDER holds
#   the scratch files (a few GB for the worst cases of an older build), by
#   default a tmpfs. Each case is stopped after STRVIEW_HOSTILE_SECONDS
#   (default 120), no file it writes may grow past 8 GiB (ulimit -f: exit
#   153 is SIGXFSZ), and its output file is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
. scripts/common.sh
strconv=$(release_program strconv "${1:-}")
limit=${STRVIEW_HOSTILE_SECONDS:-120}
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
base=$(realpath "${2:-/dev/shm}")
work=$(mktemp -d "$base/strconv-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export TMPDIR=$work
ulimit -f $((8 << 20))

# A BMP with the 40-byte header: width height bits compression colours data-bytes
bmp_header() {
  local w=$1 h=$2 bits=$3 comp=$4 colours=$5 data=$6
  local offset=$((54 + 4 * colours))
  printf 'BM'; le32 $((offset + data)); le32 0; le32 $offset
  le32 40; le32 "$w"; le32 "$h"; le16 1; le16 "$bits"; le32 "$comp"; le32 "$data"
  le32 2835; le32 2835; le32 "$colours"; le32 0
  for ((i = 0; i < colours; i++)); do le32 $((i * 0x111111)); done
}
# A PNG chunk: type, then its data on standard input; the CRC from gzip's.
png_chunk() {
  local type=$1 data
  data=$(mktemp -p .)
  cat >"$data"
  be32 "$(stat -c %s "$data")"
  { printf '%s' "$type"; cat "$data"; } >"$data.typed"
  cat "$data.typed"
  # gzip's trailer holds the CRC-32 of its input, little-endian.
  local crc
  crc=$(gzip -c <"$data.typed" | tail -c 8 | head -c 4 | od -An -tu4 | tr -d ' ')
  be32 "$crc"
  rm -f "$data" "$data.typed"
}
bmp_header 16384 16384 24 0 0 0 >plain.bmp                         # 54 bytes
{ bmp_header 16384 16384 4 2 16 2; printf '\000\001'; } >rle4.bmp  # 120 bytes: end of picture at once
bmp_header 256 5592405 1 0 2 0 >tall1.bmp                         # 62 bytes: 256 x 5,592,405 at 1 bit
bmp_header 16777215 64 1 0 2 0 >wide1.bmp                         # 62 bytes: 16,777,215 x 64 at 1 bit
bmp_header 16777215 64 24 0 0 0 >wide24.bmp                       # 54 bytes: 16,777,215 x 64 at 24 bits
bmp_header 1 16777215 24 0 0 0 >thin.bmp                          # 54 bytes: 1 x 16,777,215
bmp_header 16777215 3 32 0 0 0 >wide32.bmp                        # 54 bytes: 16,777,215 x 3 at 32 bits (a fuzzer's find)
bmp_header 16777215 3 16 0 0 0 >wide16.bmp                        # 54 bytes: 16,777,215 x 3 at 16 bits
{ bmp_header 16777215 3 8 1 2 2; printf '\000\001'; } >wide8rle.bmp  # 64 bytes: 8-bit run-length data, the end at once
bmp_header 0 10 24 0 0 0 >zero.bmp                                # 54 bytes: 0 x 10
{ le32 0x21444157; le32 0; le32 0xFFFFFFFF; } >empty.wad           # 12 bytes: a block of 4 GiB, not there
# 69 bytes: an interlaced RGB PNG of 1365 x 262,144 (1 GiB of pixels, the most
# the window holds) whose image data are one stored deflate block of a single
# zero byte.
{ printf '\211PNG\r\n\032\n'
  { be32 1365; be32 262144; printf '\010\002\000\000\001'; } | png_chunk IHDR
  printf 'x\001\001\001\000\376\377\000\000\001\000\001' | png_chunk IDAT
  printf '' | png_chunk IEND; } >interlaced.png
# Under 1 KiB: a 1-bit grey PNG as wide as its image data can hold
# (inflating 1032 times at most), one row of zeros.
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
width = 7_000_000
idat = zlib.compress(bytes(1 + (width + 7) // 8), 9)
with open('widegrey.png', 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, 1, 1, 0, 0, 0, 0)) +
            chunk(b'IDAT', idat) + chunk(b'IEND', b''))
PY
# 62 bytes: an 8-bit BMP of 18918 x 18918 whose colour 0 is not black, so
# its missing pixels are no zeros; 62 bytes: a 1-bit one of 1 x 16,777,216;
# 64 bytes: an 8-bit run-length one of 640 x 838,860 ending at once, colour 0
# not black either.
{ bmp_header 18918 18918 8 0 0 0 >head.tmp; head -c 46 head.tmp; le32 2; le32 0; le32 0x00A05030; le32 0xFFFFFF; } >square8.bmp
{ bmp_header 1 16777216 1 0 0 0 >head.tmp; head -c 46 head.tmp; le32 2; le32 0; le32 0x00A05030; le32 0xFFFFFF; } >tall1x.bmp
{ bmp_header 640 838860 8 1 0 2 >head.tmp; head -c 46 head.tmp; le32 2; le32 0; le32 0x00A05030; le32 0xFFFFFF; printf '\000\001'; } >rle8tall.bmp
# 353 bytes: a 16-bit RGB PNG 16,777,215 x 1: one whole image data chunk of
# 200 bytes, then one that claims 1 MiB and holds the rest of the file. Its
# image data can't make the row its header claims, 6 bytes a pixel.
python3 - <<'PY'
import struct, zlib
def chunk(kind, data, length=None):
    return (struct.pack('>I', len(data) if length is None else length) + kind + data +
            struct.pack('>I', zlib.crc32(kind + data)))
width = (1 << 24) - 1
head = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, 1, 16, 2, 0, 0, 0))
squeeze = zlib.compressobj(9)
body = squeeze.compress(bytes(6 * width + 1)) + squeeze.flush()
first = chunk(b'IDAT', body[:200])
with open('deep16.png', 'wb') as f:
    f.write((head + first + struct.pack('>I', 1 << 20) + b'IDAT' + body[200:])[:353])
PY
# A sparse STR of 1 GiB + 1 row: more rows than the window holds.
truncate -s $((1073741824 + 1280)) tall.str

run() {  # label, output file (or -), then the command's arguments
  local label=$1 out=$2; shift 2
  local status=0
  timeout -s KILL "$limit" /usr/bin/time -f '%M %e' -o time.txt "$strconv" "$@" >/dev/null 2>err.txt </dev/null || status=$?
  row "$label" "$out" "$status"
}
row() {  # label, output file (or -), exit status; the figures in time.txt and err.txt
  local label=$1 out=$2 status=$3
  local kb seconds written
  if [ -s time.txt ] && read -r kb seconds < <(tail -n 1 time.txt); then :; else kb=0 seconds=">$limit"; fi
  written=none
  [ "$out" != - ] && [ -e "$out" ] && written=$(stat -c %s "$out")
  printf '| %-34s | %7.1f MiB | %7s s | %12s | exit %3d %s |\n' "$label" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$seconds" "$written" "$status" "$(tail -n 1 err.txt | head -c 120)"
  [ "$out" != - ] && rm -f "$out"
  rm -f time.txt
}

echo "strconv: $strconv"
printf 'files (bytes):'
for file in plain.bmp rle4.bmp tall1.bmp wide1.bmp wide24.bmp wide32.bmp wide16.bmp wide8rle.bmp thin.bmp zero.bmp \
  empty.wad interlaced.png widegrey.png square8.bmp tall1x.bmp rle8tall.bmp deep16.png; do
  printf ' %s %s' "$file" "$(stat -c %s "$file")"
done
echo
echo "| case | peak memory | time | bytes written | result |"
echo "|---|---|---|---|---|"
run "--info interlaced.png" - --info interlaced.png
run "interlaced.png -> str" out.str interlaced.png out.str
run "interlaced.png -> bmp" out.bmp interlaced.png out.bmp
run "wide1.bmp -> png" out.png wide1.bmp out.png
run "thin.bmp -> str" out.str thin.bmp out.str
run "plain.bmp -> png" out.png plain.bmp out.png
run "plain.bmp -> bmp" out.bmp plain.bmp out.bmp
run "wide24.bmp -> png" out.png wide24.bmp out.png
run "wide32.bmp -> str" out.str wide32.bmp out.str
run "wide32.bmp -> png" out.png wide32.bmp out.png
run "wide32.bmp -> bmp" out.bmp wide32.bmp out.bmp
run "--dither wide32.bmp -> str" out.str --dither wide32.bmp out.str
run "wide16.bmp -> bmp" out.bmp wide16.bmp out.bmp
run "wide16.bmp -> png" out.png wide16.bmp out.png
run "wide8rle.bmp -> png" out.png wide8rle.bmp out.png
run "wide8rle.bmp -> bmp" out.bmp wide8rle.bmp out.bmp
run "wide8rle.bmp -> str" out.str wide8rle.bmp out.str
run "widegrey.png -> png" out.png widegrey.png out.png
run "widegrey.png -> bmp" out.bmp widegrey.png out.bmp
run "widegrey.png -> str" out.str widegrey.png out.str
run "plain.bmp -> str" out.str plain.bmp out.str
run "--info plain.bmp" - --info plain.bmp
run "interlaced.png -> png" out.png interlaced.png out.png
run "rle4.bmp -> str" out.str rle4.bmp out.str
run "--info tall.str (838,861 rows)" - --info tall.str
run "square8.bmp (colour 0 not black) -> bmp" out.bmp square8.bmp out.bmp
run "square8.bmp (colour 0 not black) -> png" out.png square8.bmp out.png
run "tall1x.bmp (1 x 16,777,216) -> png" out.png tall1x.bmp out.png
run "rle8tall.bmp (640 x 838,860) -> str" out.str rle8tall.bmp out.str
run "deep16.png (16-bit, IDAT claims 1 MiB) -> bmp" out.bmp deep16.png out.bmp
run "deep16.png -> png" out.png deep16.png out.png
run "wide24.bmp -> png, --any-size" out.png --any-size wide24.bmp out.png
run "rle8tall.bmp -> str, --any-size" out.str --any-size rle8tall.bmp out.str
cp empty.wad target.wad
run "--into-wad target.wad tall1.bmp" target.wad --into-wad target.wad tall1.bmp
echo "  (the WAD's bytes afterwards are its written size; it had 12)"
# An endless standard input, through a shell so the pipe is real.
status=0
timeout -s KILL "$limit" /usr/bin/time -f '%M %e' -o time.txt sh -c "yes | '$strconv' --from str --to bmp - out.bmp" \
  >/dev/null 2>err.txt || status=$?
if [ -s time.txt ] && read -r kb seconds < <(tail -n 1 time.txt); then :; else kb=0 seconds=">$limit"; fi
printf '| %-34s | %7.1f MiB | %7s s | %12s | exit %3d %s |\n' "yes | --from str - out.bmp" \
  "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$seconds" "$( [ -e out.bmp ] && stat -c %s out.bmp || echo none)" \
  "$status" "$(grep -v '^Command' err.txt | head -c 110 | tr '\n' ' ')"
rm -f out.bmp
# A terminal as standard input (script(1) gives one), ended after 5 s if read.
if command -v script >/dev/null; then
  status=0
  timeout -s KILL 5 /usr/bin/time -f '%M %e' -o time.txt script -qec "'$strconv' --from str --to bmp - out.bmp 2>err.txt" \
    /dev/null >/dev/null 2>&1 || status=$?
  row "terminal stdin --from str - out.bmp" out.bmp "$status"
fi

echo
echo "Empty and partial pictures, and messages:"
echo "| case | peak memory | time | bytes written | result |"
echo "|---|---|---|---|---|"
printf 'x' >one.str
head -c 1281 /dev/zero >partial.str
run "one.str (1 byte) -> str" out.str one.str out.str
run "partial.str (1281 bytes) -> str" out.str partial.str out.str
run "zero.bmp (0 x 10) -> str" out.str zero.bmp out.str
run "zero.bmp (0 x 10) -> png" out.png zero.bmp out.png
# A full disk: a file-size limit with its signal ignored makes writes fail.
head -c 1280000 /dev/zero >k.str
status=0
(ulimit -f 100; trap '' XFSZ; /usr/bin/time -f '%M %e' -o time.txt "$strconv" k.str out.bmp >/dev/null 2>err.txt) || status=$?
row "k.str -> bmp, disk full at 100 KiB" out.bmp "$status"

echo
echo "What a conversion keeps and leaves (yes is as it should be):"
# 16-bit BMP (X1R5G5B5) white with the top bit set, and its 24-bit twin.
{ bmp_header 1 1 16 0 0 4; printf '\377\377\000\000'; } >white16.bmp
{ bmp_header 1 1 24 0 0 4; printf '\377\377\377\000'; } >white24.bmp
"$strconv" -q white16.bmp w16.str 2>/dev/null && "$strconv" -q white24.bmp w24.str 2>/dev/null &&
  cmp -s w16.str w24.str && same=yes || same=no
echo "- a 16-bit BMP's top bit is not carried into the STR (same bytes as the 24-bit twin): $same"
# A dangling symlink as the output: an existing output, which -f writes
# through, the link kept.
ln -sf made.str link.str
"$strconv" -q partial.str link.str 2>err.txt && refused=no || refused="yes ($(tail -n 1 err.txt))"
echo "- a dangling symlink output is refused without -f: $refused"
"$strconv" -q -f partial.str link.str 2>err.txt || true
[ -L link.str ] && [ -f made.str ] && through=yes || through="no ($(tail -n 1 err.txt))"
echo "- with -f it is written through (link kept, its target made): $through"
rm -f link.str made.str
# A user attribute on the file replaced.
cp partial.str keep.str
if python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.strview", b"kept")' keep.str 2>/dev/null; then
  "$strconv" -q -f partial.str keep.str 2>/dev/null || true
  kept=$(python3 -c 'import os, sys; print("yes" if os.getxattr(sys.argv[1], "user.strview") == b"kept" else "no")' keep.str 2>/dev/null || echo no)
else
  kept="not measured (no user attributes on $base)"
fi
echo "- a replace keeps a user. extended attribute: $kept"
# Each signal that ends the process, 1 s into a slow conversion (noise to
# PNG on one thread, a few seconds): no temporary left, and the process
# ended by that signal.
head -c $((1280 * 100000)) /dev/urandom >noise.str
for sig in INT TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XFSZ XCPU SYS TRAP PWR STKFLT IO RTMIN RTMAX; do
  rm -f out.png .out.png.strview-partial-*
  # A shell starts background jobs with INT and QUIT ignored: not this one.
  env --default-signal "$strconv" -q -j1 noise.str out.png 2>/dev/null &
  pid=$!
  sleep 1
  kill -s "$sig" "$pid" 2>/dev/null || true
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  left=$(find . -maxdepth 1 -name '.*strview-partial-*' | wc -l)
  expected=$((128 + $(kill -l "$sig")))
  if [ "$status" -eq 0 ]; then verdict="not measured (it ended before the signal)"
  elif [ "$left" -eq 0 ] && [ "$status" -eq "$expected" ]; then verdict=yes
  else verdict="no (exit $status, $left temporaries)"; fi
  echo "- SIG$sig 1 s into a conversion: temporaries gone, ended by the signal: $verdict"
  rm -f out.png .out.png.strview-partial-*
done
# A real CPU-time limit (soft 1 s, hard 5 s) on the same conversion.
rm -f out.png .out.png.strview-partial-*
status=0
prlimit --cpu=1:5 env --default-signal "$strconv" -q -j1 noise.str out.png 2>/dev/null || status=$?
left=$(find . -maxdepth 1 -name '.*strview-partial-*' | wc -l)
echo "- a CPU-time limit of 1 s (prlimit --cpu=1:5): exit $status, temporaries left: $left"
rm -f out.png .out.png.strview-partial-*

echo
echo "Writers, links and slips:"
echo "| case | peak memory | time | bytes written | result |"
echo "|---|---|---|---|---|"
# A WAD of four pages (1024 rows) and three solid pages to put into it.
{ le32 0x21444157; le32 0; le32 $((768 * 1024)); head -c $((768 * 1024)) /dev/zero; } >level.wad
for n in 0 1 2; do
  { bmp_header 256 -256 24 0 0 $((768 * 256)); head -c $((768 * 256)) /dev/zero | tr '\0' "\\$(printf %03o $((64 + n)))"; } >page$n.bmp
done
# Three writers of three pages at once, ten times: the pages that survive.
lost=0 refused=0
start=$(date +%s.%N)
for _ in $(seq 10); do
  cp level.wad turns.wad
  pids=()
  for n in 0 1 2; do "$strconv" --into-wad turns.wad --page $n page$n.bmp 2>>err.txt & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || refused=$((refused + 1)); done
  for n in 0 1 2; do
    # The first 16 bytes of page n, in hex.
    got=$(od -An -tx1 -j $((12 + 768 * 256 * n)) -N 16 turns.wad | tr -d ' \n')
    [ "$got" = "$(printf '%02x' $((64 + n)) | awk '{ for (i = 0; i < 16; i++) printf "%s", $0 }')" ] || lost=$((lost + 1))
  done
done
printf '| %-34s | %11s | %7.2f s | %12s | %s |\n' "3 page writers at once, x10" - \
  "$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')" "$(stat -c %s turns.wad)" "pages lost: $lost of 30, runs refused: $refused"
rm -f turns.wad err.txt
# A link planted by another user (nobody) in a sticky folder anyone may
# write, pointing at a file of the user's; and one that points nowhere.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -m 1777 shared home
  printf 'notes' >home/notes.bmp
  ln -s "$PWD/home/notes.bmp" shared/out.bmp && chown -h 65534:65534 shared/out.bmp
  ln -s "$PWD/home/made.bmp" shared/nowhere.bmp && chown -h 65534:65534 shared/nowhere.bmp
  head -c 2560 /dev/zero >pic.str
  run "-f pic.str shared/out.bmp (planted)" - -f pic.str shared/out.bmp
  echo "  (notes.bmp afterwards: $(stat -c %s home/notes.bmp) bytes; it had 5)"
  run "pic.str shared/nowhere.bmp (planted)" - pic.str shared/nowhere.bmp
  echo "  (home/made.bmp afterwards: $([ -e home/made.bmp ] && echo "made, $(stat -c %s home/made.bmp) bytes" || echo "not made"))"
  rm -rf shared home pic.str
fi
# A sparse STR file as large as the size limit above lets it be (8 GiB),
# one word with bit 15 in its middle.
truncate -s 8G sparse8.str
printf '\000\200' | dd of=sparse8.str bs=1 seek=$((4 << 30)) conv=notrunc status=none
run "--info sparse8.str (8 GiB of hole)" - --info sparse8.str
rm -f sparse8.str
# A page named -1 put back by --pages: no page has that number.
mkdir pages
cp page1.bmp pages/level-page--1.bmp
cp level.wad minus.wad
run "--into-wad minus.wad --pages (page--1)" - --into-wad minus.wad --pages pages
cmp -s level.wad minus.wad && echo "  (minus.wad unchanged)" || echo "  (minus.wad CHANGED: page 1 written)"
rm -rf pages minus.wad level.wad page0.bmp page1.bmp page2.bmp
