#!/bin/sh
# SPDX-License-Identifier: MIT
# The installer under wine, as a person (or a deployment tool) runs it
# silently: it installs for this user alone into %LOCALAPPDATA%\Programs\strview,
# with an entry under Settings > Apps; with the window, STR and WAD files then
# open in strview with its icon, and the Start menu has strview. The silent
# uninstall leaves no file, folder or registry key of strview's behind.
# Usage: installer_test.sh SETUP.exe WINE64 WINESERVER SCRATCH
set -eu
setup=$1
wine=$2
wineserver=$3
scratch=$4
fail() { echo "installer: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
unset DISPLAY
trap '"$wineserver" -k 2>/dev/null || true' EXIT

# A registry key's default value, or nothing where the key is missing.
value() { "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'; }
exists() { "$wine" reg query "$1" >/dev/null 2>&1; }
# The whole of the user's registry, as text.
user_registry() { "$wine" regedit /E "$scratch/hkcu.reg" 'HKEY_CURRENT_USER' && iconv -f UTF-16LE -t UTF-8 "$scratch/hkcu.reg" | tr -d '\r'; }
linux_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
programs=$(linux_path "$("$wine" cmd /c echo %LOCALAPPDATA% | tr -d '\r')\\Programs\\strview")
start_menu=$(linux_path "$("$wine" cmd /c echo %APPDATA% | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
[ ! -e "$programs" ] || fail "$programs exists before installing"

"$wine" "$setup" /S
"$wineserver" -w
[ -f "$programs/strconv.exe" ] || fail "no strconv.exe in $programs"
[ -f "$programs/uninstall.exe" ] || fail "no uninstall.exe in $programs"
[ -f "$programs/README.txt" ] && [ -d "$programs/licences" ] || fail "no README.txt and licences"
for licence in strview mingw-w64 gcc-runtime-libraries libspng zlib; do
  [ -s "$programs/licences/$licence.txt" ] || fail "no licence $licence.txt"
done
grep -q 'MIT' "$programs/licences/strview.txt" || fail "strview's licence is not the MIT licence"
grep -q "^Copyright (c) 2026-2027 the strview developers" "$programs/licences/strview.txt" || fail "no licence of strview in licences/strview.txt"
uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\strview'
"$wine" reg query "$uninstall" /v UninstallString | grep -q 'uninstall.exe' || fail "not listed under Apps"

if [ -f "$programs/strview.exe" ]; then
  for ext in str wad; do
    [ "$(value "HKCU\\Software\\Classes\\.$ext")" = "strview.$ext" ] || fail ".$ext is not strview's"
    value "HKCU\\Software\\Classes\\strview.$ext\\shell\\open\\command" | grep -qi 'strview.exe" "%1"' ||
      fail ".$ext does not open in strview"
    value "HKCU\\Software\\Classes\\strview.$ext\\DefaultIcon" | grep -qi 'strview.exe",0' ||
      fail ".$ext does not show strview's icon"
  done
  [ -f "$start_menu/strview.lnk" ] || fail "no strview in the Start menu"
  # Explorer's "Open with" offers it for both, and for other files too.
  for ext in str wad; do
    "$wine" reg query "HKCU\\Software\\Classes\\.$ext\\OpenWithProgids" /v "strview.$ext" >/dev/null 2>&1 ||
      fail ".$ext does not offer strview under Open with"
  done
  value 'HKCU\Software\Classes\Applications\strview.exe\shell\open\command' | grep -qi 'strview.exe" "%1"' ||
    fail "strview.exe is not among the programs to open a file with"
  for licence in qt6-base LGPL-3.0; do
    [ -s "$programs/licences/$licence.txt" ] || fail "no licence $licence.txt for Qt"
  done
  [ -f "$programs/Qt6Core.dll" ] && [ -f "$programs/platforms/qwindows.dll" ] || fail "no Qt beside strview.exe"
fi

# A file of the user's own in the folder is theirs: it stays, with its folder.
"$wine" "$programs/uninstall.exe" /S
"$wineserver" -w
# The uninstaller runs from a copy of itself in the temporary folder, which
# ends after it has started the removal: wait for the removal to finish.
i=0
while [ -e "$programs" ] && [ $i -lt 100 ]; do sleep 0.2; i=$((i + 1)); done
[ ! -e "$programs" ] || fail "left behind: $(find "$programs" | head -n 5)"
[ ! -e "$start_menu/strview.lnk" ] || fail "left strview in the Start menu"
for key in '.str' '.wad' 'strview.str' 'strview.wad' 'Applications\strview.exe'; do
  ! exists "HKCU\\Software\\Classes\\$key" || fail "left the key HKCU\\Software\\Classes\\$key"
done
! exists "$uninstall" || fail "left $uninstall"
left=$(user_registry | grep -i strview || true)
[ -z "$left" ] || fail "left in the registry: $left"
