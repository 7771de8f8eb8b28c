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
check_refused "kelmar: cannot create the frame stats file $work/none/s.txt: No such file or directory" \
  --frame-stats "$work/none/s.txt"

# Two outputs into one file, or the demo played overwritten by the one recorded: refused before
# the game starts, naming both options, whether the file is there or not, however it is spelt.
touch "$work/there.txt"
ln -s there.txt "$work/link.txt"
mkdir "$work/sub"
# A folder given for an output is named as one (Windows itself says only "access denied").
check_refused "kelmar: cannot create the demo $work/sub: Is a directory" --record "$work/sub"
check_refused "kelmar: cannot create the trace file $work/sub: Is a directory" --trace "$work/sub"
check_refused "kelmar: cannot create the frame stats file $work/sub: Is a directory" --frame-stats "$work/sub"
while read -r first second a b; do
  check_refused "kelmar: $first and $second name the same file" "$first" "$a" "$second" "$b"
done <<EOF2
--record --trace $work/new.txt $work/sub/../new.txt
--record --frame-stats $work/new.txt $work//./new.txt
--trace --frame-stats $work/there.txt $work/link.txt
--record --playback $work/link.txt $work/there.txt
EOF2
[ -e "$work/new.txt" ] && fail "a refused command line made $work/new.txt"
# Links to a file not there yet: an output created through one creates the file it names (the
# Windows build is not told of links a Unix shell made).
if [ -z "${KELMAR_WINE_PATHS:-}" ]; then
  ln -s newf.txt "$work/dangling.txt"
  ln -s dangling.txt "$work/dangling2.txt"
  ln -s "$work/sub/../newf.txt" "$work/sub/dangling3.txt"
  while read -r first second a b; do
    check_refused "kelmar: $first and $second name the same file" "$first" "$a" "$second" "$b"
  done <<EOF2
--record --trace $work/dangling.txt $work/newf.txt
--trace --frame-stats $work/dangling2.txt $work/newf.txt
--record --frame-stats $work/dangling2.txt $work/dangling.txt
--record --trace $work/sub/dangling3.txt $work/dangling.txt
EOF2
  [ -e "$work/newf.txt" ] && fail "a refused command line made $work/newf.txt"
fi
# The same, through standard output redirected into the demo's file (Wine, KELMAR_WINE_PATHS
# set, tells a Windows program nothing about a file a Unix shell gave it as standard output).
if [ -z "${KELMAR_WINE_PATHS:-}" ]; then
  "$kelmar" --record "$work/there.txt" --trace - >>"$work/there.txt" 2>"$err"; status=$?
  [ "$status" = 2 ] && grep -qF -- "--record and --trace name the same file" "$err" \
    || fail "--record FILE --trace - >>FILE: status $status, $(cat "$err")"
fi

# A FIFO or a device as the demo: refused at once, not waited on.
mkfifo "$work/fifo"
for program in "$kelmar --playback" "$replay --frames 5 --input"; do
  for file in "$work/fifo" /dev/zero "$work/sub"; do
    timeout 20 $program "$file" >"$out" 2>"$err"; status=$?
    [ "$status" = 2 ] || fail "$program $file: exit status $status, not 2"
    grep -qF "cannot read the input script $file: it is a" "$err" || fail "$program $file: $(cat "$err")"
  done
done

# A FIFO that no program reads as an output: refused at once, not waited on; one that a program
# reads takes the output whole.
# (The Windows build opens a FIFO through Wine, which does not tell it what it is.)
if [ -z "${KELMAR_WINE_PATHS:-}" ]; then
  for run in "kelmar --record|cannot create the demo" "kelmar --trace|cannot create the trace file" \
             "kelmar --frame-stats|cannot create the frame stats file" \
             "kelmar-replay --frames 5 --trace|cannot create the trace file"; do
    program=${run%%|*} message=${run#*|}
    binary=$kelmar
    [ "${program%% *}" = kelmar-replay ] && binary=$replay
    timeout 20 "$binary" ${program#* } "$work/fifo" >"$out" 2>"$err"; status=$?
    [ "$status" = 2 ] || fail "$program FIFO with no reader: exit status $status, not 2"
    grep -qxF "${program%% *}: $message $work/fifo: it is a FIFO that no program reads" "$err" \
      || fail "$program FIFO with no reader: $(cat "$err")"
  done
  "$replay" --frames 5 --trace - >"$work/direct.jsonl" 2>"$err"
  cat "$work/fifo" >"$work/read.jsonl" &
  reader=$!
  # The reader opens the FIFO when the shell has started it; until then the tool is refused.
  for _ in $(seq 1 200); do
    timeout 20 "$replay" --frames 5 --trace "$work/fifo" 2>"$err" && break
    sleep 0.05
  done
  wait "$reader"
  cmp -s "$work/direct.jsonl" "$work/read.jsonl" || fail "a trace through a read FIFO differs: $(cat "$err")"
fi

# A demo whose last line was cut short plays up to its last whole line, with a note.
printf '# kelmar %s demo\n1 LEFT\n30 RIGHT\n5' "$version" >"$work/cut.txt"
"$replay" --frames 40 --input "$work/cut.txt" --trace "$work/cut.jsonl" >"$out" 2>"$err"; status=$?
[ "$status" = 0 ] || fail "kelmar-replay of a cut demo: exit status $status: $(cat "$err")"
grep -qF "kelmar-replay: note: $work/cut.txt:4 is cut short (no newline at its end), so the demo plays up to line 3, frame 30" "$err" \
  || fail "kelmar-replay of a cut demo: $(cat "$err")"
[ "$(wc -l <"$work/cut.jsonl")" = 41 ] || fail "kelmar-replay of a cut demo ran $(wc -l <"$work/cut.jsonl") lines"
SDL_AUDIODRIVER=dummy "$kelmar" --playback "$work/cut.txt" >"$out" 2>"$err"
grep -qF "kelmar: note: $work/cut.txt:4 is cut short" "$err" || fail "kelmar --playback of a cut demo: $(cat "$err")"

# A trace to a full standard output says why it stops.
"$replay" --frames 5 --trace - >/dev/full 2>"$err"; status=$?
[ "$status" = 1 ] && grep -qx "kelmar-replay: cannot write the trace to standard output: No space left on device" "$err" \
  || fail "kelmar-replay --trace - >/dev/full: status $status, $(cat "$err")"

# A reader that goes away (a closed pipe) and a file-size limit (ulimit -f, its signal left as it
# is): the trace stops at its last whole line, said once, and the status is 1.
# (Under Wine the closed pipe's error comes back as "Invalid argument", and a file-size limit is
# Linux's alone: Wine's own processes die of its signal.)
pipe_reason="Broken pipe"
[ -n "${KELMAR_WINE_PATHS:-}" ] && pipe_reason="Invalid argument"
"$replay" --frames 3000 --trace "$work/whole.jsonl" 2>"$err" || fail "kelmar-replay --frames 3000: $(cat "$err")"
"$replay" --frames 3000 --trace - 2>"$err" | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 1 ] && [ "$(grep -vc ': note: ' "$err")" = 1 ] \
  && grep -qx "kelmar-replay: cannot write the trace to standard output: $pipe_reason" "$err" \
  || fail "kelmar-replay --trace - | head: status $status, $(cat "$err")"
if [ -z "${KELMAR_WINE_PATHS:-}" ]; then
  (ulimit -f 100; exec "$replay" --frames 3000 --trace "$work/limited.jsonl") 2>"$err"
  status=$?
  [ "$status" = 1 ] && [ "$(grep -vc ': note: ' "$err")" = 1 ] \
    && grep -qx "kelmar-replay: cannot write the trace to $work/limited.jsonl: File too large" "$err" \
    || fail "kelmar-replay --trace under ulimit -f 100: status $status, $(cat "$err")"
  size=$(stat -c %s "$work/limited.jsonl")
  [ "$size" -gt 0 ] && [ "$size" -le 102400 ] && cmp -s <(head -c "$size" "$work/whole.jsonl") "$work/limited.jsonl" \
    && [ "$(tail -c1 "$work/limited.jsonl" | od -An -c | tr -d ' ')" = '\n' ] \
    || fail "the trace under ulimit -f 100 is not the start of the whole one, cut after a line ($size bytes)"
fi

# No sheets where the game runs: it says where it looked.
(cd "$work/sub" && SDL_AUDIODRIVER=dummy "$kelmar" >"$out" 2>"$err")
shown=$work/sub
# Under Wine (KELMAR_WINE_PATHS set) the program names the folder as Windows does, on drive Z:.
[ -n "${KELMAR_WINE_PATHS:-}" ] && shown="Z:${shown//\//\\}"
grep -qxF "kelmar: note: no data folder in $shown, so nothing is drawn from sprite sheets" "$err" \
  || fail "kelmar without data/: $(cat "$err")"

# With no display the game reports its fatal step and ends at once; the demo's first line still fails.
SDL_AUDIODRIVER=dummy "$kelmar" --record /dev/full >"$out" 2>"$err"; status=$?
[ "$status" = 1 ] || fail "kelmar --record /dev/full: exit status $status, not 1"
[ "$(tail -n1 "$err")" = "kelmar: cannot write the demo to /dev/full: No space left on device; it stops at its last whole line, the game plays on" ] \
  || fail "kelmar --record /dev/full: $(tail -n1 "$err")"

[ "$failed" = 0 ] && echo PASS
exit "$failed"
