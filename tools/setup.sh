#!/usr/bin/env bash
# Installs what is missing (Debian 12), then configures and builds into the
# folder given (default build/). Extra arguments go to cmake.
#   setup.sh [--test] [BUILD [CMAKE-ARGS...]]
# Without --test only what building, packaging and playing need is installed
# (with the source package's build dependencies but those of its tests);
# --test adds what the test suite and the benchmarks need on top.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Building and playing: compiler, CMake, the libraries, the fonts the game
# draws with, and the X core fonts its error box draws with.
play_packages=(build-essential cmake pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
               fonts-liberation2 xfonts-base)
# Testing, on top of the above; weston and libdecor's window-frame plugin (which SDL's libdecor
# only recommends) for the checks on native Wayland; a sound server of the tests' own (pulseaudio).
test_packages=(git libgtest-dev libgmock-dev googletest libbenchmark-dev
               xvfb xdotool x11-utils x11-xserver-utils openbox imagemagick sox espeak-ng
               lintian desktop-file-utils appstream clang libclang-rt-14-dev clang-format
               faketime diffoscope-minimal weston libdecor-0-plugin-1-cairo pulseaudio)

packages=("${play_packages[@]}")
profiles=(-Pnocheck)
if [ "${1:-}" = "--test" ]; then
  packages+=("${test_packages[@]}")
  profiles=()
  shift
fi
build=${1:-build}
shift || true

"$here/tools/install-packages.sh" "${packages[@]}"
# What debian/control's Build-Depends adds (debhelper; the tests' own with --test).
"$here/tools/build-deps.sh" "${profiles[@]}"

cd "$here"
cmake -S . -B "$build" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
