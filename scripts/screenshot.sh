#!/usr/bin/env bash
# Takes a screenshot of the calculator's window on a virtual X server.
#   scripts/screenshot.sh BINARY OUT.png [TEXT]
# Without TEXT, a part being worked out, as on the page's picture: the inner
# flange dimensions typed (50 and 30), the caret left in the last one.
# With TEXT, the text is typed into the field that has the focus at start-up
# (the thickness, its text selected), and the mouse rests on that field so
# that its tooltip shows in the picture.
# Needs Xvfb, xdotool and ImageMagick's `import` (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh).
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BINARY OUT.png [TEXT]" >&2
  exit 2
fi
binary=$1
out=$2
text=${3:-}

. "$(dirname "$0")/xdisplay.sh"
xdisplay_start 1024x768x24
QT_QPA_PLATFORM=xcb xdisplay_run "$binary"
id=$(xdisplay_window "Ravelon")
if [ -z "$id" ]; then
  echo "$0: the window did not appear" >&2
  exit 1
fi
# There is no window manager: give the window the focus as one would.
xdotool windowfocus --sync "$id" 2>/dev/null || true
sleep 0.5  # let the first paint finish
mkdir -p "$(dirname "$out")"
if [ -z "$text" ]; then
  # Each field clicked at its middle (the form's places: ci1 at 232, 112 and
  # ci2 at 304, 312, each 57 x 24), its text selected and replaced.
  for field in "260 124 50" "332 324 30"; do
    read -r x y value <<<"$field"
    xdotool mousemove --window "$id" "$x" "$y" click 1
    xdotool key ctrl+a
    xdotool type --delay 60 "$value"
  done
  # The pointer on the form's grey, where no tooltip shows.
  xdotool mousemove --window "$id" 620 20
  sleep 0.5  # let the last keystroke's repaint finish
  import -window "$id" "$out"
else
  xdotool type --delay 60 "$text"
  # The thickness field's middle (504 + 57/2, 272 + 24/2 in the window).
  xdotool mousemove --window "$id" 530 283
  sleep 0.2
  xdotool mousemove --window "$id" 532 284
  sleep 1.5  # the tooltip's delay
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
fi
echo "$out"
