#!/usr/bin/env bash
# The Windows kelmar-replay.exe under Wine against the native kelmar-replay: the
# replay corpus (tests/replay/corpus.txt, as every build replays it) gives
# traces, pictures and output equal byte for byte; so do the runs that only the
# Windows side can get wrong: a trace to standard output (no CR before LF), F12
# held twice (the second screen.bmp replaces the first), a demo whose first
# line asks for the joystick. The Windows tool runs from the unpacked zip's
# folder, started from folders without data\, so that it reads the sheets and
# sounds beside it. On failure the outputs stay in ARTIFACTS.
# Usage: replay_corpus.sh NATIVE_REPLAY WINE_RUN ZIP SOURCE ARTIFACTS
#   WINE_RUN  runs a Windows program under Wine: WINE_RUN PROGRAM.exe ARGS...
set -u
native=$(realpath "$1") wine_run=$(realpath "$2") zip=$(realpath "$3") source=$(realpath "$4")
artifacts=$(realpath -m "$5")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  rm -rf "$artifacts"
  mkdir -p "$(dirname "$artifacts")"
  cp -r "$work" "$artifacts"
  echo "kept in $artifacts" >&2
  exit 1
}

(cd "$work" && unzip -q "$zip") || fail "cannot unpack $zip"
unpacked=$(ls -d "$work"/kelmar-*-windows-x64)
[ -f "$unpacked/kelmar-replay.exe" ] || fail "no kelmar-replay.exe in the zip"

corpus=$(bash "$source/tests/replay/corpus.sh" "$work/corpus-native" "$native" 2>&1) ||
  fail "the native replay of the corpus failed: $corpus"
# Now and then (about one run in five, under load) a run under a fresh Wine ended with status 1
# and said nothing at all, not even Wine; the corpus is replayed once more then, and a fault of
# the tool's fails both times.
windows_corpus() {
  bash "$source/tests/replay/corpus.sh" --no-data "$work/corpus-windows" "$wine_run" "$unpacked/kelmar-replay.exe" \
    >/dev/null 2>"$work/corpus-windows.err"
}
if ! windows_corpus; then
  echo "the corpus under Wine failed once, replayed again: $(cat "$work/corpus-windows.err")" >&2
  windows_corpus || fail "the corpus under Wine failed: $(cat "$work/corpus-windows.err")"
fi
diff -rq --no-dereference -x data "$work/corpus-native" "$work/corpus-windows" >"$work/corpus.diff" ||
  fail "the corpus differs between Linux and Windows: $(head -n 5 "$work/corpus.diff")"

mkdir "$work/native" "$work/windows" "$work/scripts"
ln -s "$source/data" "$work/native/data"
printf '10 F12\n11\n30 F12 LEFT\n31\n' >"$work/scripts/f12_twice.txt"
# A demo as the game records it: its first line attaches the joystick.
{ echo "# kelmar $(cd "$work/native" && "$native" --version | cut -d' ' -f2) demo --joystick"
  grep -v '^#' "$source/tests/web/long_play.txt"; } >"$work/scripts/demo.txt"

# run NAME ARGS...: both tools with the same arguments, each in its own folder.
run() {
  local name=$1
  shift
  (cd "$work/native" && "$native" "$@" >"$name.out" 2>"$name.err") || fail "$name: the native replay failed"
  (cd "$work/windows" && "$wine_run" "$unpacked/kelmar-replay.exe" "$@" >"$name.out" 2>"$name.err") || fail "$name: the replay under Wine failed: $(cat "$work/windows/$name.err")"
}
same() {   # same FILE...: each file, written by both, is equal
  local file
  for file in "$@"; do
    [ -s "$work/native/$file" ] || fail "the native replay wrote no $file"
    cmp "$work/native/$file" "$work/windows/$file" || fail "$file differs between Linux and Windows"
  done
}

run demo --frames 3000 --input ../scripts/demo.txt --trace demo.jsonl
same demo.jsonl
cmp -s "$work/native/demo.jsonl" <(head -n 3001 "$work/corpus-native/long-play/trace.jsonl") ||
  fail "the demo's first line did not attach the joystick"
# Standard output carries the trace's bytes as they are (no CR before each LF).
run stdout --frames 2000 --trace -
same stdout.out
run f12 --frames 40 --input ../scripts/f12_twice.txt --trace f12.jsonl --shots f12
same f12.jsonl screen.bmp f12/frame-000030.bmp
cmp -s "$work/windows/screen.bmp" "$work/windows/f12/frame-000010.bmp" && fail "the second F12 left the first screen.bmp"
echo "PASS: the corpus ($corpus) and the Windows-only runs alike on Linux and under Wine"
