#!/usr/bin/env bash
# Whole-program figures, run by hand (a minute and a half or so):
#  - idle cost: the program started offscreen with no game (and empty game data, so that no
#    message box holds the start-up), its CPU time over IDLE_SECONDS of wall time (default 60)
#    and its resident memory;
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
# Empty game data tables (the zlib stream of "{}"): without the file the start-up waits in
# a message box before the one-second tick starts, which would measure a program at rest.
printf '\x78\x9c\xab\xae\x05\x00\x01\x75\x00\xf9' > "$run_dir/sv.dll"
"$run_dir/pellamy-vintari" > "$run_dir/out.log" 2>&1 &
pid=$!
sleep "$warm_up"
kill -0 "$pid" || { echo "the program did not stay up" >&2; exit 1; }

# Nanoseconds on a CPU, summed over every thread (finer than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{sum += $1} END {printf "%d", sum}'; }
before=$(cpu_ns)
start=$(date +%s.%N)
sleep "$idle_seconds"
after=$(cpu_ns)
end=$(date +%s.%N)
rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2> /dev/null || true
pid=

awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" \
    -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  cpu = (a - b) / 1e9; wall = e - s;
  printf "idle: %.3f s CPU over %.1f s wall = %.3f %% of one core (goal: under 1 %%)\n",
         cpu, wall, 100 * cpu / wall;
  printf "idle: resident memory %d KiB (peak %d KiB)\n", rss, hwm;
}'

"$build_dir/bin/log_box_bench"
