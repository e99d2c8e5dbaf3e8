#!/usr/bin/env bash
# Takes a screenshot of the « Atelier » window on a virtual X server, as a new
# user reaches it: the program started with no settings and no shop of the
# user's (the shipped one), Ctrl+Shift+P for the profile window, then
# Ctrl+Shift+A; the tab TAB (1 Matières, 2 Vés, 3 Plis mesurés) shown.
#   scripts/screenshot-atelier.sh BINARY OUT.png [TAB]
# Needs Xvfb, xdotool and ImageMagick's `import` (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh).
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BINARY OUT.png [TAB]" >&2
  exit 2
fi
binary=$1
out=$2
tab=${3:-1}

. "$(dirname "$0")/xdisplay.sh"
home=$(mktemp -d)
trap 'xdisplay_cleanup; rm -rf "$home"' EXIT
xdisplay_start 1280x800x24

# A cold start: settings and user data of its own, never the user's shop.
XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=xcb xdisplay_run "$binary"
main=$(xdisplay_window "Ravelon")
[ -n "$main" ] || { echo "$0: the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+shift+p
profile=$(xdisplay_window "Profil à plusieurs plis")
[ -n "$profile" ] || { echo "$0: the profile window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$profile" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+shift+a
shop=$(xdisplay_window "^Atelier$")
[ -n "$shop" ] || { echo "$0: the « Atelier » window did not appear" >&2; exit 1; }
xdotool windowmove "$shop" 0 0 2>/dev/null || true
xdotool windowfocus --sync "$shop" 2>/dev/null || true
sleep 0.3
case $tab in
  2) xdotool key alt+v ;;
  3) xdotool key alt+p ;;
esac
sleep 0.8
mkdir -p "$(dirname "$out")"
import -window "$shop" "$out"
echo "$out"
