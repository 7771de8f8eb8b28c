#!/usr/bin/env bash
# Cross-builds kelmar-replay for arm64 into WORK/build (configured once, then
# only rebuilt), replays the replay corpus with it under qemu and with the
# native tool given, and compares what both left, byte for byte: traces,
# pictures, screen.bmp, output and exit status. The replays stay in
# WORK/native and WORK/arm64.
# Usage: replay.sh SOURCE NATIVE-REPLAY WORK
set -euo pipefail
source=$1 native=$(realpath "$2") work=$(realpath -m "$3")
source "$source/tests/cross/toolchain.sh"

build=$work/build
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
SECONDS=0
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF -DKELMAR_SANITIZE=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target kelmar-replay >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
echo "arm64 kelmar-replay built in ${SECONDS} s at -j$jobs"

SECONDS=0
echo "native: $(bash "$source/tests/replay/corpus.sh" "$work/native" "$native") in ${SECONDS} s"
SECONDS=0
echo "arm64:  $(bash "$source/tests/replay/corpus.sh" "$work/arm64" "${arm64_emulator[@]}" "$build/kelmar-replay") in ${SECONDS} s under qemu"
if ! diff -rq --no-dereference "$work/native" "$work/arm64" >"$work/diff.log" 2>&1; then
  echo "FAIL: the arm64 replays differ from the native ones (kept in $work):" >&2
  # The first difference of each file (cmp names its byte and line).
  sed -n 's/^Files \(.*\) and \(.*\) differ$/\1 \2/p' "$work/diff.log" | head -n 10 |
    while read -r a b; do cmp "$a" "$b" >&2 || true; done
  grep -v '^Files ' "$work/diff.log" | head -n 10 >&2
  exit 1
fi
echo "PASS: every trace, picture and output alike"
