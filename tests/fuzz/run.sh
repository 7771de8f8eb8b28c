#!/usr/bin/env bash
# Runs each fuzz target of a KELMAR_FUZZ build for a while, from the kept corpus.
# Usage: run.sh BUILD_DIR [SECONDS_PER_TARGET (default 12)] [TARGET...]
# New inputs go to BUILD_DIR/fuzz/NAME/corpus, failing ones to BUILD_DIR/fuzz/NAME/;
# a failure ends the script with status 1 after the remaining targets have run.
# KELMAR_FUZZ_FLAGS adds libFuzzer flags (e.g. "-jobs=4 -workers=4" or "-print_coverage=1").
set -u
build=$(cd "$1" && pwd)
seconds=${2:-12}
shift 2 2>/dev/null || shift $#
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(bitmap bitmap_size palette wave script)

# The largest input each reader is given (bytes), and the largest single allocation
# allowed (MiB): a file may only make the reader allocate about what it describes.
declare -A maxlen=([bitmap]=8192 [bitmap_size]=256 [palette]=2048 [wave]=8192 [script]=4096)
declare -A mallocmb=([bitmap]=16 [bitmap_size]=1 [palette]=4 [wave]=4 [script]=4)

# A target ended by its time limit or a failure leaves its scratch files (kelmar-fuzz-PID,
# where the input is no file in memory) behind: removed after each run and on any exit.
scratch() { for target in "${targets[@]}"; do rm -f "$build/fuzz/$target"/kelmar-fuzz-*; done; }
trap scratch EXIT

failed=0
for name in "${targets[@]}"; do
  work="$build/fuzz/$name"
  mkdir -p "$work/corpus"
  dict=()
  [ -f "$here/$name.dict" ] && dict=("-dict=$here/$name.dict")
  echo "fuzz $name: ${seconds}s"
  if ! (cd "$work" && TMPDIR="$work" "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" \
        -max_len="${maxlen[$name]}" -malloc_limit_mb="${mallocmb[$name]}" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/" "${dict[@]}" ${KELMAR_FUZZ_FLAGS:-} \
        "$work/corpus" "$here/corpus/$name" "$here/regressions/$name" >"$work/log" 2>&1); then
    echo "fuzz $name FAILED; its log:"
    tail -n 60 "$work/log"
    failed=1
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$work/log" | sed "s/^/  /"
  fi
  rm -f "$work"/kelmar-fuzz-*
done
exit $failed
