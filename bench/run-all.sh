#!/usr/bin/env bash
# Builds the benchmarks in a release build (installing what is missing), runs
# every one of them and prints one table: each figure, its peer or bound
# measured in the same run, their ratio, the ratio's goal and whether it is met.
# The present, start, Wine (when tools/windows.sh made the zip) and pacing benchmarks
# run on private Xvfb screens. Each program's own output is kept in BUILD/bench-logs/.
# About 15 minutes, 9 of them the pacing (and a first build of the browser build for
# the page's frame rate, bench/web/run.sh).
# Usage: bash bench/run-all.sh [BUILD]   (default build-rel)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-rel}
case "$build" in /*) ;; *) build=$here/$build ;; esac
bash "$here/tools/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=ON >/dev/null || exit 1
logs=$build/bench-logs
mkdir -p "$logs"
rows=$logs/rows.txt
: >"$rows"
cd "$here"   # the graphics and game benchmarks read the real sheets in data/
start_load=$(cut -d' ' -f1-3 /proc/loadavg)

run() {
  local name=$1
  shift
  echo "running $name ..." >&2
  "$@" >"$logs/$name.txt" 2>&1 || echo "$name failed: see $logs/$name.txt" >&2
  grep '^| ' "$logs/$name.txt" | grep -v '^| figure |' >>"$rows"
}
run gfx "$build/bench/gfx/gfx_bench"
run game "$build/bench/game/game_bench"
run sound "$build/bench/sound/sound_bench"
run effects "$build/bench/sound/effects_bench"
run replay "$build/bench/replay/replay_bench"
run replay-base bash "$here/bench/replay/compare.sh" "$build"
# 50,000 frames of which the last 45,000 draw the outcome text, against the commit
# before TextOutA kept the layouts of its texts.
run replay-text env REPLAY_FRAMES=50000 REPLAY_RUNS=5 REPLAY_GOAL=2.0 REPLAY_SHOT_FRAMES=7000 REPLAY_SHOT_EVERY=100 \
  bash "$here/bench/replay/compare.sh" "$build" 0eddc91
run present bash "$here/bench/present/run.sh" "$build"
run start bash "$here/bench/start/run.sh" "$build"
run wine bash "$here/bench/wine/run.sh"
run web bash "$here/bench/web/run.sh"
# The same 50,000 frames through the WebAssembly replay under Node, when the browser build is there.
if [ -f "$here/build-web/kelmar-replay.js" ]; then
  run replay-text-web env REPLAY_WEB=1 REPLAY_FRAMES=50000 REPLAY_RUNS=5 REPLAY_GOAL=2.0 REPLAY_SHOT_FRAMES=7000 \
    REPLAY_SHOT_EVERY=100 bash "$here/bench/replay/compare.sh" "$here/build-web" 0eddc91
fi
echo "running pacing ..." >&2
PACING_TABLE=$rows bash "$here/bench/pacing/run.sh" "$build" >"$logs/pacing.txt" 2>&1 || echo "pacing failed: see $logs/pacing.txt" >&2

echo
echo "Benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg) at the end ($start_load at the start), $(nproc) cores"
echo "| figure | value | peer or bound | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
cat "$rows"
missed=$(grep -c '| MISSED |$' "$rows")
echo "$(grep -c . "$rows") figures, $missed goal(s) missed"
