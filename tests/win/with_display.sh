#!/usr/bin/env bash
# Runs a Windows program of the build under Wine on a virtual X server of its
# own, in the Wine prefix PPP_DISPLAY_WINEPREFIX (a prefix for programs with
# windows: the shared one's desktop may have been started without a display):
#   with_display.sh WINE_RUN PROGRAM.exe [ARGS...]
# Standard input and output pass through; the exit status is the program's.
# The prefix's wineserver is stopped at the end, so that the next program
# starts its desktop on its own display.
set -uo pipefail
run=$1
shift
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing" >&2; exit 1; }
export WINEPREFIX="${PPP_DISPLAY_WINEPREFIX:?}"

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 number < "$fifo"
rm -f "$fifo"
[ -n "${number:-}" ] || { echo "$0: Xvfb did not start" >&2; kill "$xvfb" 2>/dev/null; exit 1; }
export DISPLAY=":$number"
"$run" "$@"
status=$?
"$run" --stop
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
