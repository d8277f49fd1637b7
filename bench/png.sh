#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# PNG encoding and decoding by strconv beside libvips and ffmpeg (where
# installed; skipped with a message where not), as whole processes, page
# cache warm: 640 x 20,000 and 640 x 200,000 pictures, smooth and random.
# Each figure is the minimum, median and maximum wall time of RUNS runs, the
# processor time (user + system) of the median run, the peak memory of the
# last run, and the output's size. On a shared machine the processor time
# says what the program costs; the wall time, what the others left it.
#
# Usage: bench/png.sh [STRCONV...]
#   Each STRCONV is timed in turn (give an older build's beside this one's
#   for a before and after in one sitting); by default build/release/strconv.
#   STRVIEW_PNG_RUNS (default 3) runs each; STRVIEW_PNG_HEIGHTS (default
#   "20000 200000"); the scratch files (about 1 GB) go in STRVIEW_PNG_FOLDER,
#   by default a tmpfs (/dev/shm).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
# shellcheck source=scripts/common.sh
. scripts/common.sh
release_build -DSTRVIEW_BENCH=ON strconv make_bench_picture
make_picture=$PWD/build/release/bench/make_bench_picture
strconvs=("$@")
[ ${#strconvs[@]} -gt 0 ] || strconvs=("$PWD/build/release/strconv")
for i in "${!strconvs[@]}"; do strconvs[i]=$(realpath "${strconvs[$i]}"); done
runs=${STRVIEW_PNG_RUNS:-3}
heights=${STRVIEW_PNG_HEIGHTS:-"20000 200000"}
work=$(mktemp -d "${STRVIEW_PNG_FOLDER:-/dev/shm}/strconv-png.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

have_vips=0; command -v vips >/dev/null && have_vips=1
have_ffmpeg=0; command -v ffmpeg >/dev/null && have_ffmpeg=1
[ $have_vips = 1 ] || echo "libvips: not installed (apt-get install libvips-tools), skipped"
[ $have_ffmpeg = 1 ] || echo "ffmpeg: not installed (apt-get install ffmpeg), skipped"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "| picture | program | time min / median / max | processor time | peak memory | output bytes |"
echo "|---|---|---|---|---|---|"

# label, output file, command...: runs it $runs times.
measure() {
  local label=$1 out=$2; shift 2
  local times=() kb=0 t u s
  for ((r = 0; r < runs; r++)); do
    rm -f "$out"
    /usr/bin/time -f '%e %U %S %M' -o time.txt "$@" >/dev/null 2>err.txt || { echo "| $label | failed: $(tail -n 1 err.txt) |"; return; }
    read -r t u s kb < <(tail -n 1 time.txt)
    times+=("$t $(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')")
  done
  local sorted=() line
  while read -r line; do sorted+=("$line"); done < <(printf '%s\n' "${times[@]}" | sort -n)
  printf '| %s | %s / %s / %s s | %s s | %.1f MiB | %s |\n' "$label" "${sorted[0]%% *}" "${sorted[$((runs / 2))]%% *}" \
    "${sorted[$((runs - 1))]%% *}" "${sorted[$((runs / 2))]#* }" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" \
    "$(stat -c %s "$out")"
}

for height in $heights; do
  for kind in smooth random; do
    name="$kind 640 x $height"
    "$make_picture" "$kind" "$height" in.str
    for s in "${strconvs[@]}"; do
      tag=$(basename "$(dirname "$s")")
      for j in 1 2; do
        measure "$name encode | strconv ($tag) -j$j" out.png "$s" -q -f -j$j in.str out.png
      done
      measure "$name decode | strconv ($tag) -j1" back.str "$s" -q -f -j1 out.png back.str
    done
    # The others start from the picture strconv wrote, in the form each reads fastest.
    "${strconvs[0]}" -q -f in.str ref.png
    if [ $have_vips = 1 ]; then
      vips copy ref.png ref.v
      measure "$name encode | vips pngsave --compression 2" vips.png vips pngsave ref.v vips.png --compression 2
      measure "$name decode | vips pngload" vips.v vips copy ref.png vips.v
      rm -f ref.v vips.v vips.png
    fi
    if [ $have_ffmpeg = 1 ]; then
      "${strconvs[0]}" -q -f in.str ref.bmp
      measure "$name encode | ffmpeg -compression_level 2" ff.png ffmpeg -v error -y -i ref.bmp -compression_level 2 ff.png
      measure "$name decode | ffmpeg to rawvideo" ff.raw ffmpeg -v error -y -i ref.png -f rawvideo -pix_fmt bgr24 ff.raw
      rm -f ref.bmp ff.png ff.raw
    fi
    rm -f in.str out.png back.str ref.png
  done
done
