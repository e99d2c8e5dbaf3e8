#!/usr/bin/env bash
# The benchmarks of a release build, side by side, with the machine they ran on.
#   scripts/bench.sh [BUILD_DIR] [STARTUP_RUNS]
# The window programs run on a virtual X server (Xvfb, scripts/xvfb.sh) with
# Qt's xcb platform, as on a desktop: "first frame" is the first frame painted
# and sent to the X server.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-25}

echo "## Machine"
echo
lscpu | sed -n 's/^Model name: *\(.*\)/CPU: \1/p'
echo "Cores: $(nproc) online; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Kernel: $(uname -r); compiler: $(g++ --version | head -n 1)"
echo

echo "## Number text and the form (median of 5 repetitions)"
echo
"$build/bench/ppp-bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^-|^Benchmark|_median'
echo

# Programs whose start-up is compared: the calculator and two reference windows.
startup=("$build/prise-par-pli" "$build/bench/ui/ppp-startup-empty" "$build/bench/ui/ppp-startup-text")

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
. scripts/xvfb.sh
xvfb_start 1024x768x24
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
echo "## Start-up: exec to first frame (Xvfb, xcb)"
echo
"$build/bench/ui/ppp-startup-bench" "$runs" "${startup[@]}"
echo
echo "## A keystroke in the window (Xvfb, xcb)"
echo
"$build/bench/ui/ppp-key-latency" 200
echo
echo "## prise-par-pli-lot: rows of five typed fields (rows/s, MB/s of input)"
echo
"$build/bench/ppp-batch-bench" --benchmark_min_time=0.5 2>/dev/null | grep -E '^-|^Benchmark|^BM_'
