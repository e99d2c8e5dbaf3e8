#!/usr/bin/env bash
# Runs every libFuzzer target of build-fuzz for FUZZ_SECONDS each (default 60),
# starting from its seed corpus (fuzz/corpus/NAME, never written to); what it
# learns goes to build-fuzz/corpus/NAME, a failing input to build-fuzz/crashes/.
# Prints for each target how long it ran, how many runs it made and what it found.
#   scripts/fuzz.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
summary=()
status=0
for exe in "$build"/fuzz/ppp-fuzz-*; do
  [ -x "$exe" ] || { echo "no fuzz target in $build/fuzz (make fuzz builds them)" >&2; exit 2; }
  name=${exe##*/ppp-fuzz-}
  mkdir -p "$build/corpus/$name" "$build/crashes"
  log="$build/fuzz-$name.log"
  echo "== $name: ${seconds} s"
  "$exe" "$build/corpus/$name" "fuzz/corpus/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  found=$(ls "$build/corpus/$name" | wc -l)
  if [ $rc -eq 0 ]; then
    result="no failure"
  else
    result="FAILED: $(grep -m1 -E '^(property broken|==[0-9]+==ERROR|.*runtime error)' "$log" | cut -c1-120) (see $log)"
    status=1
  fi
  summary+=("$(printf '%-6s %5s s %12s runs  corpus %5s  %s' "$name" "${took:-?}" "${runs:-?}" "$found" "$result")")
done
echo
echo "target  time          runs          corpus  result"
printf '%s\n' "${summary[@]}"
exit $status
