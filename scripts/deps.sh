#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libcsv-dev libcli11-dev
  # GNU MPFR: the second reference of the software extended core's tests.
  libmpfr-dev
  fonts-liberation2 fonts-dejavu-core
  # The window: Qt's French texts, its SVG icon.
  qt6-translations-l10n libqt6svg6
  # Tests of the window: the accessibility bus under Xvfb (pyatspi, xprop),
  # the printed sheet read back from its PDF.
  xvfb x11-utils dbus dbus-daemon at-spi2-core python3-pyatspi poppler-utils
  dpkg-dev file
  # Checks of the desktop entry and the AppStream metadata.
  desktop-file-utils appstream
  # The copied sheet read back by a spreadsheet in a French locale (ssconvert;
  # the locale built by localedef from the locales package's sources).
  gnumeric locales
  # The blanks' DXF files read back (ezdxf) and drawn by a CAD program (LibreCAD).
  python3-ezdxf librecad
)
# Extra tools for looking at the real window (make screenshot).
# Tools for the start-up benchmark (make bench).
if [ "${PPP_BENCH_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xauth)
fi
# The Debian package (make package).
if [ "${PPP_PACKAGE_TOOLS:-0}" = 1 ]; then
  packages+=(lintian)
fi
# The libFuzzer targets (make fuzz).
if [ "${PPP_FUZZ_TOOLS:-0}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
# The Windows build and its tests under Wine (make windows).
if [ "${PPP_WINDOWS_TOOLS:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 nsis xvfb xdotool imagemagick zip unzip)
  # The sheet printed under Wine to a PostScript file, made a PDF to read back
  # (pdftotext, pdftoppm: poppler-utils above).
  packages+=(ghostscript)
  # apt-get source (dpkg-source) for the libcsv source compiled for Windows.
  packages+=(dpkg-dev)
fi
# The browser build and its tests (make web, make web-test): Debian's emscripten, Node.js and npm
# for playwright-core, Chromium; rsvg-convert and zopfli (zopflipng) for the site's icons and guide; Firefox ESR (driven over WebDriver BiDi by puppeteer-core) and
# WebKitGTK's WebDriver (driven by selenium-webdriver) under Xvfb, for the scenario files in
# every engine. A Node.js that already brings its own npm (NodeSource) is kept.
if [ "${PPP_WEB_TOOLS:-0}" = 1 ]; then
  packages+=(emscripten chromium poppler-utils librsvg2-bin zopfli firefox-esr webkit2gtk-driver xvfb xauth)
  if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
  if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
fi
if [ "${PPP_SCREENSHOT_TOOLS:-0}" = 1 ]; then
  packages+=(xvfb xdotool imagemagick)
fi
# The arm64 build (make arm64, make package-arm64): Debian's cross compiler, qemu
# to run what it builds, and the arm64 libraries through multiarch.
#   Only libraries come in as :arm64, and only packages marked Multi-Arch: same,
#   which sit beside their amd64 twins (headers shared, libraries under
#   /usr/lib/aarch64-linux-gnu). Such a pair must be of one version, so apt
#   brings the amd64 side up to the archive's version when it is older (libc6,
#   systemd's libraries...): an upgrade, nothing removed. Tools are the host's:
#   qt6-base-dev-tools, pkg-config, googletest and libcli11-dev (Multi-Arch:
#   foreign or all) serve both, and their :arm64 packages would replace the
#   amd64 ones (qt6-base-dev-tools:arm64 removes moc for the amd64 build), so
#   they are never asked for as :arm64. GoogleTest is compiled from Debian's
#   source (googletest) by the build itself, so neither libgtest-dev:arm64 nor
#   libbenchmark-dev:arm64 is needed (no benchmarks in the arm64 build).
if [ "${PPP_ARM64_TOOLS:-0}" = 1 ]; then
  packages+=(g++-aarch64-linux-gnu qemu-user-static googletest libcli11-dev lintian
             qt6-base-dev:arm64 libgl-dev:arm64 libcsv-dev:arm64 libqt6svg6:arm64 libmpfr-dev:arm64)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg (multiarch)"
    if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture arm64; else sudo dpkg --add-architecture arm64; fi
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq || true
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
