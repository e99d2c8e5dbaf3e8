# A virtual X server for the screenshot scripts, sourced by them:
#   xdisplay_start WIDTHxHEIGHTxDEPTH   starts Xvfb on a free display, exports DISPLAY
#   xdisplay_run COMMAND...             starts COMMAND in the background, stopped at exit
#   xdisplay_window NAME                prints the id of the first visible window whose
#                                       title holds NAME (waits up to 10 s), or nothing
# Needs Xvfb, xdotool and ImageMagick's `import` for the picture (PPP_SCREENSHOT_TOOLS=1
# scripts/deps.sh): says which one is missing and stops.
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh)" >&2; exit 1; }
done

xdisplay_pids=()
xdisplay_cleanup() {
  for pid in "${xdisplay_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap xdisplay_cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
xdisplay_start() {
  xvfb_start "$1" || exit 1
  xdisplay_pids+=("$xvfb_pid")
}

# Programs go first in the list, so that they stop before their X server.
xdisplay_run() {
  "$@" &
  xdisplay_pids=("$!" "${xdisplay_pids[@]}")
}

xdisplay_window() {
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
