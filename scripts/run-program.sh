#!/usr/bin/env bash
# Starts the program (or a measuring program given instead); without a display it runs
# offscreen so that a headless machine can still start it.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # The program itself says on standard error what that means and how to stop it.
  export QT_QPA_PLATFORM=offscreen
fi
# The web-login browsers' engine refuses to start as root with its sandbox on.
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$@"
