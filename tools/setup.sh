#!/usr/bin/env bash
# Installs what is missing (Debian 12), then configures and builds into the
# folder given (default build/). Extra arguments go to cmake.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true

packages=(build-essential cmake git pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
          fonts-liberation2 libgtest-dev libgmock-dev googletest libbenchmark-dev
          xvfb xdotool x11-utils openbox imagemagick sox espeak-ng)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$here"
cmake -S . -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
