#!/bin/sh
# SPDX-License-Identifier: MIT
# A Windows program's resources, read from the .exe as Explorer reads them:
# the icon at the sizes Explorer and the taskbar ask for (a missing size is
# drawn blurred from another), the version Explorer shows in the file's
# properties, and the manifest (the user's own rights, long paths, UTF-8;
# a program with windows, drawing at each monitor's scale).
# Usage: resources_test.sh PROGRAM.exe VERSION [window]
set -eu
exe=$1
version=$2
kind=${3:-}
fail() { echo "$exe: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The group and the images it lists, put together as one .ico.
wrestool -x --type=group_icon --name=IDI_ICON1 "$exe" >"$scratch/icon.ico" 2>/dev/null || true
[ -s "$scratch/icon.ico" ] || fail "no icon named IDI_ICON1"
sizes=$(icotool -l "$scratch/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
for size in 16 24 32 48 256; do
  case " $sizes" in *" $size "*) ;; *) fail "no ${size}x$size icon (has: $sizes)" ;; esac
done

# The version block's texts are UTF-16.
wrestool -x --raw --type=version "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n' >"$scratch/version"
grep -qx "$version" "$scratch/version" || fail "version $version not in its version information"
grep -qx "$(basename "$exe")" "$scratch/version" || fail "OriginalFilename is not $(basename "$exe")"
grep -q "MIT licence" "$scratch/version" || fail "its version information names no licence"

wrestool -x --raw --type=24 --name=1 "$exe" >"$scratch/manifest"
for setting in 'level="asInvoker"' '<longPathAware[^>]*>true<' '<activeCodePage[^>]*>UTF-8<'; do
  grep -q "$setting" "$scratch/manifest" || fail "its manifest lacks $setting"
done
if [ "$kind" = window ]; then
  grep -q '<dpiAwareness[^>]*>PerMonitorV2<' "$scratch/manifest" || fail "its manifest lacks per-monitor DPI awareness"
fi
