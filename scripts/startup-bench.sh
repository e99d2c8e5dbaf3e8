#!/usr/bin/env bash
# Start-up time and peak memory of the calculator's window against an empty Qt
# window built the same way. Both programs quit once their first frame is painted.
#   scripts/startup-bench.sh DIR [RUNS]   (DIR holds ppp-startup-window and ppp-startup-empty)
set -euo pipefail
dir=$1
runs=${2:-30}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

measure() {
  local prog=$1 total=0 best=0 t0 t1 dt
  "$prog" >/dev/null 2>&1  # warm the file cache
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$prog" >/dev/null 2>&1
    t1=$(date +%s%N)
    dt=$(( (t1 - t0) / 1000 ))
    total=$((total + dt))
    if [ "$best" -eq 0 ] || [ "$dt" -lt "$best" ]; then best=$dt; fi
  done
  local rss="n/a"
  if [ -x /usr/bin/time ]; then
    rss=$(/usr/bin/time -f '%M' "$prog" 2>&1 >/dev/null | tail -n 1)
  fi
  printf '%-22s mean %7.1f ms  best %7.1f ms  peak RSS %s KiB\n' "$(basename "$prog")" \
    "$(echo "$total / $runs / 1000" | bc -l)" "$(echo "$best / 1000" | bc -l)" "$rss"
}

measure "$dir/ppp-startup-empty"
measure "$dir/ppp-startup-window"
