#!/usr/bin/env bash
# Replays the replay corpus with the kelmar-replay given into OUT (corpus.sh)
# and checks what the game left, its traces and pictures, against
# corpus.sha256: the game plays exactly as it did when the sums were taken.
# With --write it takes the sums anew instead (for a change that is meant to
# change the game).
# Usage: corpus_check.sh [--write] REPLAY OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
write=0
if [ "${1:-}" = --write ]; then write=1; shift; fi
replay=$(realpath -s "$1") out=$(realpath -m "$2")
bash "$here/corpus.sh" "$out" "$replay"
cd "$out"
sums() { find . -path ./'*'/data -prune -o -type f \( -name '*.jsonl' -o -name '*.bmp' \) -print | LC_ALL=C sort | xargs sha256sum; }
if [ "$write" = 1 ]; then
  sums >"$here/corpus.sha256"
  echo "wrote $here/corpus.sha256"
  exit 0
fi
if ! sums | diff "$here/corpus.sha256" - >"$out/sums.diff"; then
  echo "FAIL: the game left other traces or pictures than tests/replay/corpus.sha256 records (kept in $out):" >&2
  cat "$out/sums.diff" >&2
  exit 1
fi
echo "PASS: $(wc -l <"$here/corpus.sha256") traces and pictures as recorded"
