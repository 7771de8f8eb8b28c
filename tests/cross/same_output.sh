#!/usr/bin/env bash
# The arm64 programs answer every command line as the native ones do: the same
# standard output, standard error and exit status, byte for byte, for help,
# versions, bad options and values, unusable files and short runs (kelmar-replay
# tracing to standard output, with pictures). No display: the game itself never
# starts.
# Usage: same_output.sh NATIVE-KELMAR NATIVE-REPLAY ARM64-KELMAR ARM64-REPLAY DATA
set -u
native=("$(realpath "$1")" "$(realpath "$2")") arm64=("$(realpath "$3")" "$(realpath "$4")") data=$(realpath "$5")
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1 LEFT\n2 JUMP\n' >"$work/bad.txt"
printf '1 CTRL LEFT\n20 SPACE F12\n21 UP JX=300 JB=1\n' >"$work/play.txt"
failed=0 compared=0

# same PROGRAM ARGS...: PROGRAM is 0 (kelmar) or 1 (kelmar-replay).
same() {
  local program=$1 side
  shift
  for side in native arm64; do
    rm -rf "$work/$side"
    mkdir -p "$work/$side"
    ln -s "$data" "$work/$side/data"
    local -n tools=$side
    (cd "$work/$side" && "${tools[$program]}" "$@" >out 2>err; echo "exit status $?" >>err)
  done
  compared=$((compared + 1))
  if ! diff -r --no-dereference "$work/native" "$work/arm64" >"$work/diff" 2>&1; then
    echo "FAIL: $(basename "${native[$program]}") $*:" >&2
    head -n 10 "$work/diff" >&2
    failed=1
  fi
}

for args in --help --version --fullscreen -x demo.txt --record --window=1 "--trace ../none/t.jsonl" \
            "--playback ../missing.txt" "--playback ../bad.txt"; do
  # shellcheck disable=SC2086 # the words of each case
  same 0 $args
done
for args in --help -h --version "" "--frames 0" "--frames ten" "--frames 5 --speed 2" "--frames 5 stray" \
            "--frames 5 --every 2" "--frames 5 --trace" "--frames 5 --input ../missing.txt" \
            "--frames 2 --input ../bad.txt" "--frames 5 --shots ../bad.txt" \
            "--frames 30 --input ../play.txt --trace - --shots shots --every 10" \
            "--frames 30 --input ../play.txt --joystick --trace -"; do
  # shellcheck disable=SC2086
  same 1 $args
done
[ "$failed" = 0 ] && echo "PASS: $compared command lines answered alike"
exit "$failed"
