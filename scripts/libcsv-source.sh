#!/bin/sh
# Fetches Debian's source of libcsv (the CSV library of the batch tool) for
# the Windows build, where no libcsv is installed: the source package of this
# machine's Debian release, its hashes checked against the signed index, with
# Debian's patches applied (apt-get source, dpkg-source). Nothing changes in
# the system's apt configuration and no root is needed.
#   libcsv-source.sh DEST
# Leaves in DEST/libcsv: libcsv.c and csv.h (what the build compiles),
# COPYING.LESSER (its licence, the LGPL 2.1), copyright (Debian's) and ORIGIN
# (the source package and its version). Does nothing when they are there.
set -eu
dest=$1
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
out=$dest/libcsv
if [ -f "$out/libcsv.c" ] && [ -f "$out/csv.h" ] && [ -f "$out/ORIGIN" ]; then
  exit 0
fi

. /etc/os-release
release=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
work=$dest/apt-source
rm -rf "$work" "$out"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src"
echo "deb-src http://deb.debian.org/debian $release main" > "$work/sources.list"
# A list, a cache and a lock of its own: the system's are not touched.
apt_opts="-o Dir::Etc::SourceList=$work/sources.list -o Dir::Etc::SourceParts=/dev/null
          -o Dir::State::Lists=$work/lists -o Dir::Cache=$work/cache
          -o APT::Sandbox::User=$(id -un)"
# shellcheck disable=SC2086
apt-get $apt_opts -qq update
# shellcheck disable=SC2086
(cd "$work/src" && apt-get $apt_opts -qq source libcsv >/dev/null)

tree=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libcsv-*' | head -n 1)
dsc=$(find "$work/src" -mindepth 1 -maxdepth 1 -name 'libcsv_*.dsc' | head -n 1)
[ -n "$tree" ] && [ -f "$tree/libcsv.c" ] && [ -f "$tree/csv.h" ] || {
  echo "libcsv-source.sh: no libcsv source unpacked in $work/src" >&2
  exit 1
}
version=$(sed -n 's/^Version: //p' "$dsc")
mkdir -p "$out"
cp "$tree/libcsv.c" "$tree/csv.h" "$tree/COPYING.LESSER" "$tree/debian/copyright" "$out/"
printf 'Debian source package libcsv %s (%s), from deb.debian.org\n' "$version" "$release" > "$out/ORIGIN"
rm -rf "$work"
