#!/usr/bin/env bash
# Takes a screenshot of the profile window on a virtual X server, as a new user
# reaches it: the program started with no settings, Ctrl+Shift+P, then TEXT
# typed (the « Profil » field has the focus).
#   scripts/screenshot-profile.sh BINARY OUT.png [TEXT]
# Needs Xvfb, xdotool and ImageMagick's `import` (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh).
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BINARY OUT.png [TEXT]" >&2
  exit 2
fi
binary=$1
out=$2
text=${3:-40 90 100 90 40}

. "$(dirname "$0")/xdisplay.sh"
config=$(mktemp -d)
trap 'xdisplay_cleanup; rm -rf "$config"' EXIT
xdisplay_start 1280x800x24

# A cold start: settings of its own.
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb xdisplay_run "$binary"
main=$(xdisplay_window "Ravelon")
[ -n "$main" ] || { echo "$0: the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 0.5
xdotool key ctrl+shift+p
profile=$(xdisplay_window "Profil à plusieurs plis")
[ -n "$profile" ] || { echo "$0: the profile window did not appear" >&2; exit 1; }
xdotool windowmove "$profile" 0 0 2>/dev/null || true
xdotool windowfocus --sync "$profile" 2>/dev/null || true
sleep 0.5
xdotool type --delay 40 "$text"
sleep 0.8
mkdir -p "$(dirname "$out")"
import -window "$profile" "$out"
echo "$out"
