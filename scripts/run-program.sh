#!/usr/bin/env bash
# Starts the program; without a display it runs offscreen so that a headless
# machine can still start it.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "no display found: running offscreen" >&2
fi
exec "$@"
