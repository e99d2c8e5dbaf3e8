#!/usr/bin/env bash
# Runs .ci/run as on a fresh machine, several times in a row, and stops at the
# first failure. Each run gets a clean clone of HEAD and a private mount
# namespace in which /tmp (so /tmp/.X11-unix, X locks, runtime directories)
# and HOME (so ~/.wine, ~/.config, ~/.cache, ~/.npm) start empty; no build
# tree and no Wine prefix is left from an earlier run. The Debian packages stay
# installed (.ci/run's own steps check for them).
#   scripts/fresh-ci.sh [RUNS] [WORKDIR]
# Needs root (unshare -m). Writes WORKDIR/run-N.log and prints each run's time.
set -euo pipefail
runs=${1:-3}
work=${2:-$(pwd)/../fresh-ci}
repo=$(git rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse HEAD)
mkdir -p "$work"
work=$(cd "$work" && pwd)
echo "commit $commit, $runs runs in $work"
for n in $(seq 1 "$runs"); do
  rm -rf "$work/clone"
  git clone -q "$repo" "$work/clone"
  git -C "$work/clone" checkout -q "$commit"
  start=$(date +%s)
  if unshare -m --propagation private bash -c '
      set -e
      mount -t tmpfs tmpfs /tmp
      mkdir /tmp/home
      export HOME=/tmp/home
      unset XDG_RUNTIME_DIR DISPLAY WAYLAND_DISPLAY
      cd "$1" && ./.ci/run' _ "$work/clone" >"$work/run-$n.log" 2>&1; then
    echo "run $n: passed in $(( $(date +%s) - start )) s"
  else
    echo "run $n: FAILED after $(( $(date +%s) - start )) s (see $work/run-$n.log)"
    exit 1
  fi
done
