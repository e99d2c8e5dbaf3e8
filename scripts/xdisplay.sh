# A virtual X server for the screenshot scripts, sourced by them:
#   xdisplay_start WIDTHxHEIGHTxDEPTH   starts Xvfb on a free display, exports DISPLAY
#   xdisplay_run COMMAND...             starts COMMAND in the background, stopped at exit
#   xdisplay_window NAME                prints the id of the first visible window whose
#                                       title holds NAME (waits up to 10 s), or nothing
# Needs Xvfb and xdotool (PPP_SCREENSHOT_TOOLS=1 scripts/deps.sh).

xdisplay_pids=()
xdisplay_fifo=$(mktemp -u)
xdisplay_cleanup() {
  for pid in "${xdisplay_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$xdisplay_fifo"
}
trap xdisplay_cleanup EXIT

# A free display: Xvfb picks the number and tells it on fd 3; -noreset keeps it
# up when its last client leaves.
xdisplay_start() {
  local number
  mkfifo "$xdisplay_fifo"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$xdisplay_fifo" >/dev/null 2>&1 &
  xdisplay_pids+=($!)
  read -r -t 20 number < "$xdisplay_fifo" || { echo "$0: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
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
