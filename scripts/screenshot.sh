#!/usr/bin/env bash
# Takes a screenshot of the calculator's window on a virtual X server.
#   scripts/screenshot.sh BINARY OUT.png
# Needs Xvfb, xdotool and ImageMagick's `import` (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh).
# The X server picks a free display number itself (-displayfd).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BINARY OUT.png" >&2
  exit 2
fi
binary=$1
out=$2

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh)" >&2; exit 1; }
done

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
pids+=($!)
number=""
read -r -t 20 number < "$fifo" || true
rm -f "$fifo"
[ -n "$number" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

QT_QPA_PLATFORM=xcb "$binary" &
pids=("$!" "${pids[@]}")

id=""
for _ in $(seq 100); do
  id=$(xdotool search --onlyvisible --name "Ravelon" 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  sleep 0.1
done
if [ -z "$id" ]; then
  echo "$0: the window did not appear" >&2
  exit 1
fi
# There is no window manager: give the window the focus as one would.
xdotool windowfocus --sync "$id" 2>/dev/null || true
sleep 0.5  # let the first paint finish
mkdir -p "$(dirname "$out")"
import -window "$id" "$out"
echo "$out"
