#!/usr/bin/env bash
# Runs every libFuzzer program of a PV_FUZZ build for a bounded time each, starting from the
# checked-in corpus. New inputs go to a scratch corpus beside the build; a crashing input is
# kept under artifacts/ there and makes the script fail once every target has run.
#   run_fuzzers.sh BIN_DIR [SECONDS_EACH] [TARGET...]
set -uo pipefail
bin_dir=${1:?usage: run_fuzzers.sh BIN_DIR [SECONDS_EACH] [TARGET...]}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
here=$(cd "$(dirname "$0")" && pwd)
work=$(cd "$bin_dir/.." && pwd)/fuzz-work
mkdir -p "$work/artifacts"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$bin_dir"/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

export QT_QPA_PLATFORM=offscreen
# Leaks of an input are findings too; halt on the first UBSan report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$work/corpus/$target"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$bin_dir/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" \
      "$work/corpus/$target" "$here/corpus/$target" > "$work/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$work/$target.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)|^#[0-9]+.*DONE' \
    "$work/$target.log" | tr '\n' ' '
  echo
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "findings in: ${failed[*]} (inputs under $work/artifacts)" >&2
  exit 1
fi
echo "no findings in ${#targets[@]} targets"
