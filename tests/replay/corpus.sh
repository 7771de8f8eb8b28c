#!/usr/bin/env bash
# Replays the replay corpus (corpus.txt beside this script) with the
# kelmar-replay command given, each scenario in its own folder OUT/NAME that
# links the repository's data/ and holds a copy of its input script: the trace
# goes to trace.jsonl, the pictures to shots/, what the tool printed and its
# exit status to output.txt, and F12's screen.bmp lands there too. Another
# build of the tool must leave the same files (diff -r). Prints a line of
# totals; fails when a run does not end with status 0 and a trace. With
# --no-data the folders link no data/, for a tool that reads the sheets beside
# itself (the Windows one).
# Usage: corpus.sh [--no-data] OUT COMMAND...   (e.g. corpus.sh out qemu-aarch64-static
# build/kelmar-replay; words of COMMAND that name files are taken from the folder it is started in)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
link_data=1
if [ "$1" = --no-data ]; then
  link_data=0
  shift
fi
out=$(realpath -m "$1")
shift
command=()
for word in "$@"; do
  if [ -e "$word" ]; then command+=("$(realpath -s "$word")"); else command+=("$word"); fi
done
rm -rf "$out"
mkdir -p "$out"
scenarios=0 lines=0 pictures=0 failed=0
while read -r name frames every input options; do
  case $name in '' | '#'*) continue ;; esac
  folder=$out/$name
  mkdir -p "$folder"
  [ $link_data = 0 ] || ln -s "$root/data" "$folder/data"
  args=(--frames "$frames" --trace trace.jsonl --shots shots --every "$every")
  if [ "$input" != - ]; then
    cp "$root/$input" "$folder/input.txt"
    args+=(--input input.txt)
  fi
  # shellcheck disable=SC2206 # the options are words
  args+=($options)
  status=0
  (cd "$folder" && "${command[@]}" "${args[@]}" >output.txt 2>&1) || status=$?
  echo "exit status $status" >>"$folder/output.txt"
  if [ "$status" != 0 ] || [ ! -s "$folder/trace.jsonl" ]; then
    echo "FAIL: $name: exit status $status:" >&2
    head -n 5 "$folder/output.txt" >&2
    failed=1
    continue
  fi
  scenarios=$((scenarios + 1))
  lines=$((lines + $(wc -l <"$folder/trace.jsonl")))
  pictures=$((pictures + $(find "$folder" -name '*.bmp' | wc -l)))
done <"$here/corpus.txt"
echo "$scenarios scenarios, $lines trace lines, $pictures pictures"
exit "$failed"
