#!/usr/bin/env bash
# Runs the present benchmark on a private Xvfb screen of the display's size
# (1024x768), then on a 1920x1080 screen under a window manager, where the
# full-screen window is larger than the display and the frame is scaled.
# Usage: bench/present/run.sh [BUILD]   (default build-rel, a RelWithDebInfo build)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-rel}
bench=$build/bench/present/present_bench
[ -x "$bench" ] || { echo "no $bench: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build-rel" >&2; exit 1; }
shift || true
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
echo "== screen 1024x768 (the window is the display's size)"
bash "$here/tests/support/with-xvfb.sh" "$bench" "${args[@]}"
echo
echo "== screen 1920x1080 under openbox (the frame is scaled to 1440x1080, letterboxed)"
bash "$here/tests/support/with-xvfb.sh" --screen 1920x1080 --wm "$bench" "${args[@]}"
