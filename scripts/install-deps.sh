#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev
  # The web-login browsers.
  qt6-webengine-dev
  # The boss hot key (X11 key grabs); XTest presses it in its test under Xvfb.
  libx11-dev libxcb1-dev libxtst-dev xvfb
  libjson-c-dev zlib1g-dev
  libboost-regex-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev
  clang-format
  openssl
  # Every caption and log line is Chinese; without such a font they are drawn as boxes.
  fonts-wqy-microhei
  # Qt's own texts (standard buttons, the file dialog) in Chinese like the rest.
  qt6-translations-l10n
)

# Each argument names a further list, one package a line ('#' starts a comment), for the
# targets that need more than the build and the tests (make bench, make fuzz).
for list in "$@"; do
  while read -r line; do
    line=${line%%#*}
    for p in $line; do packages+=("$p"); done
  done < "$list"
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
