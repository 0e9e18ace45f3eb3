#!/usr/bin/env bash
# Starts the program from a fresh run directory, checks that it stays up, leaves a private
# Setting folder behind, tells on standard error that it runs offscreen and copies its first
# message box there (no sv.dll in a fresh run directory).
set -euo pipefail
exe="$1"
run_dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$run_dir"' EXIT
cp "$exe" "$run_dir/"
QT_QPA_PLATFORM=offscreen "$run_dir/$(basename "$exe")" 2>"$run_dir/stderr.txt" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program did not stay up" >&2
  exit 1
fi
[ -d "$run_dir/Setting" ] || { echo "no Setting folder" >&2; exit 1; }
mode=$(stat -c %a "$run_dir/Setting")
[ "$mode" = "700" ] || { echo "Setting has mode $mode, expected 700" >&2; exit 1; }

first=$(head -n 1 "$run_dir/stderr.txt")
for part in "pellamy-vintari (pid $pid) runs offscreen" "no window is visible" "copied here" \
  "Ctrl+C" "kill $pid"; do
  case "$first" in
    *"$part"*) ;;
    *) echo "first line of standard error lacks '$part': $first" >&2; exit 1 ;;
  esac
done
grep -qF "[消息框] 悲剧: sv.dll文件不见了！" "$run_dir/stderr.txt" ||
  { echo "the message box is not on standard error:" >&2; cat "$run_dir/stderr.txt" >&2; exit 1; }
echo "program up, Setting mode $mode, first line: $first"
