#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# strconv at the limit: each big conversion beside the least it could cost
# (bench/limit: reading the input and writing an output of the same size to
# a temporary, flushed and renamed, nothing in between) and beside ffmpeg,
# Pillow, libvips and ImageMagick where they can do the same job; then the
# pages of a WAD to PNG files, one PNG encode at -j 1, and how many threads
# strconv starts by default. Everything runs pinned to the same processors
# (2 by default), page cache warm, scratch files on a tmpfs, the commands
# of a job in turn, round after round. Prints markdown tables: the median
# wall time of RUNS rounds, the peak memory of one more run, and each time
# against the limit (or, for the PNG encode, against libvips).
#
# Usage: bench/at-the-limit.sh [BASE_STRCONV]
#   BASE_STRCONV, an older build's strconv, is timed beside this tree's
#   (build/release/strconv) in the same sitting.
#   STRVIEW_BENCH_CPUS  the processors to pin to (default 0,1)
#   STRVIEW_BENCH_RUNS  runs of each command (default 7)
#   STRVIEW_BENCH_FOLDER  where the scratch files go (about 2 GB; /dev/shm)
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
[ -x /usr/bin/time ] || need+=(time)
command -v ffmpeg >/dev/null || need+=(ffmpeg)
/usr/bin/python3 -c 'import PIL' 2>/dev/null || need+=(python3-pil)
command -v vips >/dev/null || need+=(libvips-tools)
command -v convert-im6.q16 >/dev/null || need+=(imagemagick)
command -v strace >/dev/null || need+=(strace)
# shellcheck source=scripts/common.sh
. scripts/common.sh
install_packages "${need[@]}"
release_build -DSTRVIEW_BENCH=ON strconv limit make_bench_picture
head_strconv=$PWD/build/release/strconv
limit=$PWD/build/release/bench/limit
make_picture=$PWD/build/release/bench/make_bench_picture
base_strconv=""
[ $# -ge 1 ] && base_strconv=$(realpath "$1")
# ImageMagick by its own name: a `convert` earlier on the PATH may be another program.
magick=$(command -v convert-im6.q16)
python=/usr/bin/python3
cpus=${STRVIEW_BENCH_CPUS:-0,1}
runs=${STRVIEW_BENCH_RUNS:-7}
work=$(mktemp -d "${STRVIEW_BENCH_FOLDER:-/dev/shm}/strconv-limit.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
pin() { taskset -c "$cpus" "$@"; }

echo "Making the files in $work ..." >&2
head -c 256000000 /dev/urandom >big.str                        # 640 x 200,000
"$head_strconv" -q big.str big.bmp                             # 384,000,054 bytes
wad_header() { printf 'WAD!\x03\x00\x00\x00'; head -c 24 /dev/zero; printf '%b' "$1"; }
{ wad_header '\x00\x00\x00\x03'; head -c 50331648 /dev/urandom; head -c 1000 /dev/urandom; } >big.wad  # 256 x 65,536
"$head_strconv" -q big.wad wad.bmp
cp big.wad target.wad
"$make_picture" smooth 20000 smooth.str                        # 640 x 20,000
ffmpeg -v error -y -f rawvideo -pix_fmt rgb555le -s 640x20000 -i smooth.str -f rawvideo -pix_fmt rgb24 smooth.rgb
vips rawload smooth.rgb smooth.v 640 20000 3
# 64 pages of 256 x 256 from the smooth picture's bytes: a real-looking WAD.
{ wad_header '\x00\x00\xc0\x00'; head -c 12582912 smooth.rgb; } >pages.wad
# The blocks alone, for libvips and ImageMagick, which read raw pixels from
# the start of a file only.
head -c $((36 + 50331648)) big.wad | tail -c 50331648 >big.rgb
tail -c +37 pages.wad >pages.rgb
cat ./* >/dev/null
mkdir -p pages-out ff-pages im-pages pil-pages
# ImageMagick's policy caps pictures at 16,384 rows; this one allows these.
mkdir magick
sed 's/name="width" value="[^"]*"/name="width" value="1MP"/; s/name="height" value="[^"]*"/name="height" value="1MP"/;
     s/name="area" value="[^"]*"/name="area" value="2GP"/' "$(dirname "$(dpkg -L imagemagick-6-common | grep -m1 'policy.xml$')")/policy.xml" >magick/policy.xml
export MAGICK_CONFIGURE_PATH=$work/magick

strconvs=("$head_strconv")
names=("strconv")
if [ -n "$base_strconv" ]; then strconvs=("$base_strconv" "$head_strconv"); names=("strconv BASE" "strconv HEAD"); fi

# Runs the command lines one after another, RUNS rounds of them (and one
# round first, untimed), so that a change in what else the machine does
# falls on all of them alike; times[i] is then the median wall time of
# command i in seconds, less what starting it costs (a round's `true`), or
# "failed". Each runs pinned, under bash.
times=()
interleaved() { # command line...
  local n=$# r i cmd start
  local -a samples=() failed=()
  for cmd in true "$@"; do pin bash -c "$cmd" >/dev/null 2>&1 || true; done
  for ((r = 0; r < runs; r++)); do
    i=0
    for cmd in true "$@"; do
      start=$EPOCHREALTIME
      pin bash -c "$cmd" >/dev/null 2>&1 || failed[i]=1
      samples[i]+=" $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')"
      i=$((i + 1))
    done
  done
  median_of() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
  local start_cost
  start_cost=$(median_of "${samples[0]}")
  times=()
  for ((i = 1; i <= n; i++)); do
    if [ -n "${failed[$i]:-}" ]; then times+=(failed); continue; fi
    times+=("$(awk -v a="$(median_of "${samples[$i]}")" -v b="$start_cost" 'BEGIN { printf "%.6f", a - b }')")
  done
}
peak() { # command line -> MiB, of the largest process it ran
  pin /usr/bin/time -f %M bash -c "$1" 2>&1 >/dev/null | tail -1 | awk '{printf "%.1f MiB", $1 / 1024}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2fx", a / b; else print "" }'; }
secs() { awk -v a="$1" 'BEGIN { if (a + 0 > 0) printf "%.3f s", a; else print a }'; }

echo "machine: $(nproc) cores ($cpus used), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| job | program | median time | ÷ limit | peak memory |"
echo "|---|---|---|---|---|"
# job, input for the limit, the size of its output, strconv's arguments,
# then the peers as "name=command" (an empty command: can't do the job).
job() {
  local label=$1 limit_in=$2 limit_out_bytes=$3 args=$4
  shift 4
  local -a commands=("$limit $limit_in lim.out $limit_out_bytes") labels=("the limit") cannot=()
  for i in "${!strconvs[@]}"; do commands+=("${strconvs[$i]} $args"); labels+=("${names[$i]}"); done
  for peer in "$@"; do
    if [ -z "${peer#*=}" ]; then cannot+=("${peer%%=*}"); continue; fi
    commands+=("${peer#*=}"); labels+=("${peer%%=*}")
  done
  interleaved "${commands[@]}"
  for i in "${!commands[@]}"; do
    local first=""
    [ "$i" -eq 0 ] && first=$label
    echo "| $first | ${labels[$i]} | $(secs "${times[$i]}") | $(ratio "${times[$i]}" "${times[0]}") | $(peak "${commands[$i]}") |"
  done
  for name in "${cannot[@]}"; do echo "| | $name | can't | | |"; done
}

job "STR -> BMP, 640 x 200,000" big.str "$(stat -c %s big.bmp)" "-q -f big.str out.bmp" \
  "ffmpeg=ffmpeg -v error -y -f rawvideo -pix_fmt rgb555le -s 640x200000 -i big.str -pix_fmt bgr24 ff.bmp" \
  "Pillow=$python -c \"from PIL import Image; Image.frombytes('RGB', (640, 200000), open('big.str', 'rb').read(), 'raw', 'BGR;15').save('pil.bmp')\"" \
  "libvips (no 15-bit form)=" "ImageMagick (no 15-bit form)="
job "BMP -> STR" big.bmp 256000000 "-q -f big.bmp out.str" \
  "ffmpeg=ffmpeg -v error -y -i big.bmp -f rawvideo -pix_fmt rgb555le ff.str" \
  "Pillow (no 15-bit packer)=" "libvips (no 15-bit form)=" "ImageMagick (no 15-bit form)="
job "WAD -> BMP, 256 x 65,536" big.wad "$(stat -c %s wad.bmp)" "-q -f big.wad out.bmp" \
  "ffmpeg=ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 256x65536 -skip_initial_bytes 36 -i big.wad ff.bmp" \
  "Pillow=$python -c \"from PIL import Image; d = open('big.wad', 'rb').read(); Image.frombytes('RGB', (256, 65536), d[36:36 + 50331648]).save('pil.bmp')\"" \
  "libvips (the block alone)=vips rawload big.rgb vips.bmp 256 65536 3" \
  "ImageMagick (the block alone)=$magick -size 256x65536 -depth 8 rgb:big.rgb im.bmp"
# The peers write the bare pixel block (no WAD file to keep); strconv the
# WAD file whole, its table and tail kept.
job "BMP -> WAD, 256 x 65,536 (peers: the block alone)" wad.bmp "$(stat -c %s big.wad)" "-q --into-wad target.wad wad.bmp" \
  "ffmpeg=ffmpeg -v error -y -i wad.bmp -f rawvideo -pix_fmt rgb24 ff.rgb" \
  "Pillow=$python -c \"from PIL import Image; open('pil.rgb', 'wb').write(Image.open('wad.bmp').tobytes())\"" \
  "libvips=vips rawsave wad.bmp vips.rgb" \
  "ImageMagick=$magick wad.bmp -depth 8 rgb:im.rgb"
job "--split-pages, 64 pages to PNG" pages.wad "$(stat -c %s pages.wad)" "-q -f --split-pages --to png -o pages-out pages.wad" \
  "ffmpeg=ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 256x256 -skip_initial_bytes 36 -i pages.wad ff-pages/p-%02d.png" \
  "Pillow=$python -c \"from PIL import Image; d = open('pages.wad', 'rb').read(); [Image.frombytes('RGB', (256, 256), d[36 + 196608 * p:36 + 196608 * (p + 1)]).save('pil-pages/p-%02d.png' % p) for p in range(64)]\"" \
  "libvips (one process a page)=" \
  "ImageMagick (the block alone)=$magick -size 256x16384 -depth 8 rgb:pages.rgb -crop 256x256 +repage im-pages/p-%02d.png"

echo
echo "PNG encode, 640 x 20,000 smooth, one thread, compression 2 (strconv: its own setting):"
echo
echo "| program | median time | ÷ libvips | peak memory | PNG bytes |"
echo "|---|---|---|---|---|"
pngs=("vips pngsave smooth.v vips.png --compression 2") png_labels=(libvips) png_outputs=(vips.png)
for i in "${!strconvs[@]}"; do
  pngs+=("${strconvs[$i]} -q -f -j1 smooth.str out-$i.png"); png_labels+=("${names[$i]}"); png_outputs+=("out-$i.png")
done
pngs+=("ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s 640x20000 -i smooth.rgb -compression_level 2 ff.png")
png_labels+=(ffmpeg); png_outputs+=(ff.png)
pngs+=("$python -c \"from PIL import Image; Image.frombytes('RGB', (640, 20000), open('smooth.rgb', 'rb').read()).save('pil.png', compress_level=2)\"")
png_labels+=(Pillow); png_outputs+=(pil.png)
pngs+=("$magick -size 640x20000 -depth 8 rgb:smooth.rgb -quality 25 im.png")
png_labels+=(ImageMagick); png_outputs+=(im.png)
interleaved "${pngs[@]}"
for i in "${!pngs[@]}"; do
  echo "| ${png_labels[$i]} | $(secs "${times[$i]}") | $(ratio "${times[$i]}" "${times[0]}") | $(peak "${pngs[$i]}") | $(stat -c %s "${png_outputs[$i]}") |"
done

echo
echo "Threads by default, pinned to $cpus ($(pin nproc) usable), STR 640 x 20,000 -> PNG:"
for i in "${!strconvs[@]}"; do
  pin strace -f -qq -e trace=clone,clone3 -o threads.txt "${strconvs[$i]}" -q -f smooth.str threads.png
  echo "- ${names[$i]}: $(grep -c 'clone' threads.txt) threads started beside the main one"
done
echo "  (strconv HEAD: one runs the file, the others compress, as many as the usable cores; a file whose rows are"
echo "  larger than its output's has one more, reading ahead)"
echo
echo "Usable cores, pinned to 0 / 0,1 / 0-2, a batch of 8 STR files of 640 x 240 to PNG (-j by default):"
for i in 0 0,1 0-2; do
  for f in 1 2 3 4 5 6 7 8; do head -c 307200 smooth.str >"batch-$f.str"; done
  taskset -c "$i" strace -f -qq -e trace=clone,clone3 -o threads.txt "${strconvs[-1]}" -q -f --to png batch-?.str
  echo "- taskset -c $i ($(taskset -c "$i" nproc) usable): $(grep -c 'clone' threads.txt) threads started"
done
