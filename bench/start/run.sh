#!/usr/bin/env bash
# Runs the start and memory benchmark on a private Xvfb screen of the display's
# size (1024x768), the game full screen on it, from the repository's folder (so
# the game reads the real sheets in data/), each run beside a minimal SDL
# program's (start_sdl_peer), which shows what SDL and the X server cost at the
# load of the moment.
# Usage: bench/start/run.sh [BUILD] [start_bench options]   (default build-rel)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build-rel}" && pwd)
shift || true
bench=$build/bench/start/start_bench
[ -x "$bench" ] || { echo "no $bench: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-rel" >&2; exit 1; }
cd "$here"
bash "$here/tests/support/with-xvfb.sh" "$bench" --peer "$build/bench/start/start_sdl_peer" "$@" "$build/kelmar"
