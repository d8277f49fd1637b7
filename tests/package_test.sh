#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian packages as scripts/build-debs makes them (built here into a
# scratch folder when no folder of packages is given):
# - each plug-in lies where its host looks, as the host's own development
#   files say (gdk-pixbuf's loader folder, Qt 5's and Qt 6's plug-in folders,
#   GIMP's plug-in folder), and every file a desktop needs is there;
# - strconv installs without Qt;
# - the system's caches follow installs and removals through the triggers
#   of the packages that own them: every file that needs a cache refreshed
#   lies in a folder such a package watches, and the packages carry no
#   maintainer scripts of their own;
# - installed with dpkg into a scratch root, the software-centre entry is
#   valid as software centres read it, and purged again, nothing is left
#   behind.
# Usage: package_test.sh SOURCE_DIR [DEBS_DIR]
set -eu
source_dir=$1
debs=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ -z "$debs" ]; then
  debs=$work/debs
  "$source_dir/scripts/build-debs" "$debs" >/dev/null || fail "scripts/build-debs failed"
fi
deb_of() {
  set -- "$debs/$1"_*.deb
  [ -f "$1" ] || fail "no package $(basename "$1")"
  echo "$1"
}

pixbuf_dir=$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)
qt5_dir=$(/usr/lib/qt5/bin/qmake -query QT_INSTALL_PLUGINS)/imageformats
qt6_dir=$(/usr/lib/qt6/bin/qmake -query QT_INSTALL_PLUGINS)/imageformats
gimp_dir=$(pkg-config --variable=gimplibdir gimp-2.0)/plug-ins
# package, then the files it must hold (executables marked with a leading *).
while read -r package line; do
  read -r -a files <<<"$line"
  deb=$(deb_of "$package")
  dpkg-deb -c "$deb" >"$work/contents"
  for file in "${files[@]}"; do
    mode=-
    case $file in \**) mode=x file=${file#\*} ;; esac
    line=$(awk -v f=".$file" '$6 == f' "$work/contents")
    [ -n "$line" ] || fail "$package lacks $file"
    [ $mode = - ] || [ "${line:3:1}" = x ] || fail "$package: $file is not executable"
  done
  # Nothing of the package's own in the maintainer scripts: the system's
  # triggers keep every cache.
  dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control"
  if grep -Eq '(preinst|postinst|prerm|postrm)$' "$work/control"; then
    fail "$package has maintainer scripts: $(grep -E 'inst$|rm$' "$work/control" | tr '\n' ' ')"
  fi
done <<EOF
strview */usr/bin/strview /usr/share/applications/strview.desktop /usr/share/icons/hicolor/scalable/apps/strview.svg /usr/share/metainfo/example.c_seed_c4515161.strview.metainfo.xml /usr/share/man/man1/strview.1.gz
strview-common /usr/share/mime/packages/strview-mime.xml
strconv */usr/bin/strconv /usr/share/man/man1/strconv.1.gz /usr/share/bash-completion/completions/strconv
strview-thumbnailer */usr/bin/strview-thumbnailer /usr/share/thumbnailers/strview.thumbnailer /usr/share/man/man1/strview-thumbnailer.1.gz
strview-pixbuf-loader $pixbuf_dir/libpixbufloader-strview-str.so $pixbuf_dir/libpixbufloader-strview-wad.so
qt5-image-formats-plugin-strview $qt5_dir/libqstrview.so
qt6-image-formats-plugin-strview $qt6_dir/libqstrview.so
gimp-strview *$gimp_dir/file-strview/file-strview
EOF
echo "each file where its host looks"

# strconv alone pulls in no Qt, directly or through strview's packages.
depends=$(dpkg-deb -f "$(deb_of strconv)" Depends)
case $depends in *qt* | *Qt* | *strview*) fail "strconv depends on $depends" ;; esac

# Each file a cache is made from lies in a folder whose owner watches it.
watched=$(cat /var/lib/dpkg/info/*.triggers | awk '$1 ~ /^interest/ { print $2 }')
for folder in /usr/share/mime/packages /usr/share/applications /usr/share/icons/hicolor "$pixbuf_dir"; do
  printf '%s\n' "$watched" | grep -qx "$folder" || fail "no package of this system watches $folder"
done
echo "no maintainer scripts; the system's triggers watch every folder a cache is made from"

# Installed into a scratch root and purged: nothing left but dpkg's records.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"; }
dpkg_root -i "$debs"/*.deb >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
[ -x "$root/usr/bin/strconv" ] && [ -f "$root$pixbuf_dir/libpixbufloader-strview-str.so" ] ||
  fail "dpkg installed nothing into the scratch root"
"$root/usr/bin/strconv" --version >/dev/null || fail "the installed strconv does not run"
# The software-centre entry as installed, with the menu entry and icon it names.
appstreamcli validate-tree --no-net "$root" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$work/appstream.log")"
packages=$(for deb in "$debs"/*.deb; do dpkg-deb -f "$deb" Package; done)
# shellcheck disable=SC2086
dpkg_root --purge $packages >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
[ -z "$left" ] || fail "left behind after purging: $left"
left=$(cd "$root" && find . -path ./var -prune -o -mindepth 1 -type d -print)
[ -z "$left" ] || fail "folders left behind after purging: $left"
echo "installed into a scratch root and purged, nothing left"
