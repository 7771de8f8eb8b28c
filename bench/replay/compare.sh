#!/usr/bin/env bash
# kelmar-replay of this build against another build's, in one run: a 20,000-frame
# random input script (the same every time), each tool run 7 times in turn, the
# median frames a second of each and their ratio (and the fastest runs' ratio,
# steadier on a loaded machine); the traces of the whole run and
# the pictures of every 50th frame of its first 3,000 must be the same bytes.
# The other build is BASE (a build folder holding kelmar-replay) or a commit,
# built once into BUILD/replay-base-COMMIT/ (default: the commit before the replay
# was made faster).
# The environment may change the figures: REPLAY_FRAMES (20000), REPLAY_RUNS (7),
# REPLAY_GOAL (1.25, the ratio of medians to reach), REPLAY_SHOT_FRAMES (3000)
# and REPLAY_SHOT_EVERY (50). REPLAY_WEB=1 compares the WebAssembly replays under
# Node instead: BUILD is then a browser build (build-web/, tools/web-setup.sh) and
# the base's is built with its FreeType.
# Usage: bench/replay/compare.sh [BUILD] [BASE]   (default build-rel, 712ac06)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build-rel}" && pwd)
base=${2:-712ac06}
frames=${REPLAY_FRAMES:-20000}
runs=${REPLAY_RUNS:-7}
goal=${REPLAY_GOAL:-1.25}
shot_frames=${REPLAY_SHOT_FRAMES:-3000}
shot_every=${REPLAY_SHOT_EVERY:-50}
shots=$((shot_frames / shot_every))
web=${REPLAY_WEB:-0}
name=kelmar-replay
[ "$web" = 1 ] && name=kelmar-replay.js
if [ -f "$base/$name" ]; then
  base_tool=$(cd "$base" && pwd)/$name
else
  commit=$(git -C "$here" rev-parse --verify --quiet "$base^{commit}") || { echo "no build or commit $base" >&2; exit 1; }
  out=$build/replay-base-${commit:0:12}
  if [ "$(cat "$out/commit" 2>/dev/null)" != "$commit" ] || [ ! -f "$out/build/$name" ]; then
    rm -rf "$out"
    mkdir -p "$out/src"
    git -C "$here" archive "$commit" | tar -x -C "$out/src"
    if [ "$web" = 1 ]; then
      NODE_PATH=/usr/share/nodejs emcmake cmake -S "$out/src" -B "$out/build" -DCMAKE_BUILD_TYPE=Release \
        -DKELMAR_FREETYPE_DIR="$build/freetype" >/dev/null &&
        NODE_PATH=/usr/share/nodejs cmake --build "$out/build" -j8 --target kelmar-replay >"$out/build.log" 2>&1 ||
        { cat "$out/build.log" >&2; exit 1; }
    else
      cmake -S "$out/src" -B "$out/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF >/dev/null &&
        cmake --build "$out/build" -j8 --target kelmar-replay >"$out/build.log" 2>&1 || { cat "$out/build.log" >&2; exit 1; }
    fi
    echo "$commit" >"$out/commit"
  fi
  base_tool=$out/build/$name
fi
tool=$build/$name
# One replay: the native program, or the WebAssembly one under Node.
replay() {
  local program=$1
  shift
  if [ "$web" = 1 ]; then
    node --no-experimental-fetch "$program" "$@"
  else
    "$program" "$@"
  fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$here/data" "$dir/data"
cd "$dir"
# Held keys change every 1 to 60 frames, each of the seven held a third of the time.
awk -v frames=$frames 'BEGIN {
  srand(7); split("LEFT RIGHT UP DOWN CTRL SHIFT SPACE", keys, " ")
  for (f = 1; f < frames; f += 1 + int(rand() * 60)) {
    line = f
    for (i = 1; i <= 7; i++) if (rand() < 0.35) line = line " " keys[i]
    print line
  }
}' >script.txt

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: >new.txt
: >old.txt
for _ in $(seq "$runs"); do
  seconds replay "$base_tool" --frames $frames --input script.txt >>old.txt
  seconds replay "$tool" --frames $frames --input script.txt >>new.txt
done
old=$(median <old.txt) new=$(median <new.txt)
old_best=$(sort -g old.txt | head -n1) new_best=$(sort -g new.txt | head -n1)

replay "$base_tool" --frames $frames --input script.txt --trace old.jsonl >/dev/null 2>&1
replay "$tool" --frames $frames --input script.txt --trace new.jsonl >/dev/null 2>&1
same_trace=no
cmp -s old.jsonl new.jsonl && same_trace=yes
mkdir old-shots new-shots
replay "$base_tool" --frames $shot_frames --input script.txt --shots old-shots --every $shot_every >/dev/null 2>&1
replay "$tool" --frames $shot_frames --input script.txt --shots new-shots --every $shot_every >/dev/null 2>&1
same_shots=no
[ "$(ls new-shots | wc -l)" = $shots ] && diff -r -q old-shots new-shots >/dev/null && same_shots=yes

echo "kelmar-replay, $frames random frames, medians of $runs: this build $new s, the base ($base_tool) $old s; fastest runs $new_best s and $old_best s"
echo "| figure | value | peer or bound | ratio | goal | met |"
echo "|---|---|---|---|---|---|"
kind=replay
[ "$web" = 1 ] && kind="WebAssembly replay under Node"
awk -v n="$new" -v o="$old" -v f=$frames -v g="$goal" -v k="$runs" -v b="$base" -v what="$kind" 'BEGIN {
  r = o / n
  printf "| %s of %d random frames, median frames a second of %d against the base build (%s) | %.0f frames/s | %.0f frames/s (base) | %.3f | >= %.3f | %s |\n",
         what, f, k, b, f / n, f / o, r, g, (r >= g ? "met" : "MISSED")
}'
awk -v n="$new_best" -v o="$old_best" -v f=$frames -v k="$runs" -v b="$base" -v what="$kind" 'BEGIN {
  printf "| %s of %d random frames, the fastest of %d runs against the base build'"'"'s (%s) | %.0f frames/s | %.0f frames/s (base) | %.3f |  |  |\n",
         what, f, k, b, f / n, f / o, o / n
}'
printf "| $kind: trace of the %d frames and pictures of every %dth of %d, same bytes as the base (%s) | %s | %s | %d | = 1 | %s |\n" \
  $frames $shot_every $shot_frames "$base" "$same_trace, $same_shots" "yes, yes" "$([ $same_trace$same_shots = yesyes ] && echo 1 || echo 0)" \
  "$([ $same_trace$same_shots = yesyes ] && echo met || echo MISSED)"
