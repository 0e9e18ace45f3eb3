#!/usr/bin/env bash
# Starts the program from a fresh run directory, checks that it stays up and
# leaves a private Setting folder behind.
set -euo pipefail
exe="$1"
run_dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
cp "$exe" "$run_dir/"
QT_QPA_PLATFORM=offscreen "$run_dir/$(basename "$exe")" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program did not stay up" >&2
  exit 1
fi
[ -d "$run_dir/Setting" ] || { echo "no Setting folder" >&2; exit 1; }
mode=$(stat -c %a "$run_dir/Setting")
[ "$mode" = "700" ] || { echo "Setting has mode $mode, expected 700" >&2; exit 1; }
echo "program up, Setting mode $mode"
