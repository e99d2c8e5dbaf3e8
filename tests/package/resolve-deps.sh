#!/bin/sh
# Has apt resolve a package's dependencies as on a fresh Debian system of the
# package's architecture, from this machine's package lists (for arm64: the
# arm64 archive that multiarch added). Nothing is installed.
#   resolve-deps.sh DEB
# apt is told that the package's architecture is the native one and that
# nothing is installed yet: on this amd64 machine an arm64 package could not
# otherwise take an Architecture: all dependency without Multi-Arch (such as
# qt6-translations-l10n), which a real arm64 system installs as its own.
set -eu
deb=$1
arch=$(dpkg-deb -f "$deb" Architecture)
empty=$(mktemp)
log=$(mktemp)
trap 'rm -f "$empty" "$log"' EXIT
case $deb in /*) ;; *) deb=./$deb ;; esac
if ! apt-get install --simulate --no-install-recommends \
       -o APT::Architecture="$arch" -o APT::Architectures::="$arch" -o Dir::State::status="$empty" \
       "$deb" >"$log" 2>&1; then
  cat "$log" >&2
  echo "package: apt cannot install $(basename "$deb") on a Debian $arch system" >&2
  exit 1
fi
grep -q "^Inst $(dpkg-deb -f "$deb" Package) " "$log" || { cat "$log" >&2; exit 1; }
echo "ok: apt installs $(basename "$deb") on Debian $arch with $(grep -c '^Inst ' "$log") packages"
