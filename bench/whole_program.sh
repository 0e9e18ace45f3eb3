#!/usr/bin/env bash
# Whole-program figures, run by hand (a minute and a half or so):
#  - idle cost: the program started offscreen with no game, its CPU time over IDLE_SECONDS of
#    wall time (default 60) and its resident memory;
#  - the log box: resident memory and the time one more line takes after 10,000 and after
#    100,000 lines (bench/log_box_bench.cpp).
# Uses the Release build of the "bench" preset; BUILD_DIR picks another build.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build/bench}
idle_seconds=${IDLE_SECONDS:-60}
warm_up=5

if [ -z "${BUILD_DIR:-}" ]; then
  cmake --preset bench > /dev/null
  cmake --build --preset bench > /dev/null
fi
export QT_QPA_PLATFORM=offscreen

# The program keeps its files beside itself: run a copy in a scratch folder.
run_dir=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; fi
  rm -rf "$run_dir"
}
trap cleanup EXIT
cp "$build_dir/bin/pellamy-vintari" "$run_dir/"
"$run_dir/pellamy-vintari" > "$run_dir/out.log" 2>&1 &
pid=$!
sleep "$warm_up"
kill -0 "$pid" || { echo "the program did not stay up" >&2; exit 1; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
ticks_per_second=$(getconf CLK_TCK)
before=$(cpu_ticks)
start=$(date +%s.%N)
sleep "$idle_seconds"
after=$(cpu_ticks)
end=$(date +%s.%N)
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2> /dev/null || true
pid=

awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v hz="$ticks_per_second" \
    -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  cpu = (a - b) / hz; wall = e - s;
  printf "idle: %.2f s CPU over %.1f s wall = %.3f %% of one core (goal: under 1 %%)\n",
         cpu, wall, 100 * cpu / wall;
  printf "idle: resident memory %d KiB (peak %d KiB)\n", rss, hwm;
}'

"$build_dir/bin/log_box_bench"
