#!/usr/bin/env bash
# Starts the program; without a display it runs offscreen so that a headless
# machine can still start it.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # The program itself says on standard error what that means and how to stop it.
  export QT_QPA_PLATFORM=offscreen
fi
exec "$@"
