#!/usr/bin/env bash
# The programs' command lines as a user meets them: --help, --version, and a
# mistyped option (one line saying what is wrong, the usage, exit status 2).
# None of them may open a window: this runs with no display at all.
# Usage: command_line.sh KELMAR REPLAY VERSION
set -u
kelmar=$1 replay=$2 version=$3
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

"$kelmar" --help >"$out" 2>"$err"; status=$?
[ "$status" = 0 ] || fail "kelmar --help: exit status $status"
[ -s "$err" ] && fail "kelmar --help wrote to standard error: $(cat "$err")"
head -n1 "$out" | grep -q '^Usage: kelmar ' || fail "kelmar --help does not start with its usage line"
for word in --help --version --window --record --playback --trace --save-power Ctrl Shift Space F12 Esc Alt+Enter \
            screen.bmp 'folder the game'; do
  grep -qF -- "$word" "$out" || fail "kelmar --help does not mention $word"
done

for program in "$kelmar" "$replay"; do
  name=$(basename "$program")
  "$program" --version >"$out" 2>"$err"; status=$?
  [ "$status" = 0 ] || fail "$name --version: exit status $status"
  [ "$(cat "$out")" = "$name $version" ] || fail "$name --version printed '$(cat "$out")', not '$name $version'"
  [ -s "$err" ] && fail "$name --version wrote to standard error"
done

for args in "--fullscreen" "-x" "demo.txt" "--record" "--window=1" "--save-power=1" "--save-power --save-power"; do
  "$kelmar" $args >"$out" 2>"$err"; status=$?
  [ "$status" = 2 ] || fail "kelmar $args: exit status $status, not 2"
  [ -s "$out" ] && fail "kelmar $args wrote to standard output"
  head -n1 "$err" | grep -q "^kelmar: " || fail "kelmar $args: the first line does not say what is wrong: $(head -n1 "$err")"
  sed -n 2p "$err" | grep -q '^Usage: kelmar ' || fail "kelmar $args: no usage line after the error"
done
"$kelmar" --fullscreen 2>"$err"
grep -qx "kelmar: unknown option '--fullscreen'" "$err" || fail "unknown option message: $(head -n1 "$err")"

# Files: a demo that cannot be read or made is refused before the game starts (exit status 2,
# the line at fault named); a demo that cannot be written as the game goes ends with status 1.
work=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$work"' EXIT
printf '1 LEFT\n2 JUMP\n' >"$work/bad.txt"
check_refused() {
  local message=$1
  shift
  "$kelmar" "$@" >"$out" 2>"$err"; status=$?
  [ "$status" = 2 ] || fail "kelmar $*: exit status $status, not 2"
  grep -qF -- "$message" "$err" || fail "kelmar $*: no '$message' in: $(cat "$err")"
}
check_refused "kelmar: cannot read the input script $work/missing.txt" --playback "$work/missing.txt"
check_refused "kelmar: $work/bad.txt:2: unknown token 'JUMP'" --playback "$work/bad.txt"
check_refused "kelmar: cannot create the demo $work/none/demo.txt" --record "$work/none/demo.txt"
check_refused "kelmar: cannot create the trace file $work/none/t.jsonl" --trace "$work/none/t.jsonl"
# With no display the game reports its fatal step and ends at once; the demo's first line still fails.
SDL_AUDIODRIVER=dummy "$kelmar" --record /dev/full >"$out" 2>"$err"; status=$?
[ "$status" = 1 ] || fail "kelmar --record /dev/full: exit status $status, not 1"
[ "$(tail -n1 "$err")" = "kelmar: cannot write the demo to /dev/full: No space left on device" ] \
  || fail "kelmar --record /dev/full: $(tail -n1 "$err")"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
