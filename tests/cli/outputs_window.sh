#!/usr/bin/env bash
# The game's output files when things go wrong, in the real window on the X
# display in $DISPLAY: a disk that fills up while a demo and a trace are
# recorded (a 64 KiB tmpfs in a mount namespace of its own; where mounting is
# not allowed, a file size limit stands in for the full disk and the test says
# so), a kill -9 in the middle of a game, and a hang-up.
# Usage: outputs_window.sh KELMAR REPLAY DATA ARTIFACTS VERSION
set -u
if [ -z "${KELMAR_OWN_MOUNTS:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  KELMAR_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
kelmar=$(realpath "$1") replay=$(realpath "$2") data=$(realpath "$3") artifacts=$(realpath -m "$4") version=$5
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
# The tmpfs goes before the folder that holds it.
trap 'xdotool keyup Left Right Up Down ctrl shift space F12 Escape 2>/dev/null
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
      umount "$work/small" 2>/dev/null
      rm -rf "$work"' EXIT
fail() { fail_keeping "$*" '*.txt' '*.jsonl' '*.log' 'small/*'; }
rm -rf "$artifacts"
cd "$work" || exit 1
ln -s "$data" data

# A demo that changes what it holds every frame, so that its recording grows by a line a frame.
{
  echo "# kelmar $version demo"
  for frame in $(seq 1 600); do
    case $((frame % 3)) in 0) echo "$frame LEFT CTRL SPACE" ;; 1) echo "$frame RIGHT UP SHIFT" ;; 2) echo "$frame DOWN CTRL" ;; esac
  done
  echo "601 ESC"
} >long.txt

# Disk space for 4 KiB of the recording and nothing of the trace after the first frames.
mkdir small
if [ -n "${KELMAR_OWN_MOUNTS:-}" ] && mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  head -c $((60 * 1024)) /dev/zero >small/filler 2>/dev/null
  limit=""
else
  echo "note: no tmpfs can be mounted here: a file size limit of 4 KiB stands in for the full disk"
  limit=4
fi
# The whole trace goes through a pipe, which no size limit holds back.
mkfifo trace.pipe
cat trace.pipe >big.jsonl &
(
  if [ -n "$limit" ]; then trap '' XFSZ; ulimit -f "$limit"; fi
  exec "$kelmar" --playback long.txt --record small/demo.txt --trace trace.pipe
) >kelmar.log 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no game window"
# The failed write is reported while the game runs, and the game plays on.
for _ in $(seq 1 1200); do
  grep -q "cannot write the demo" kelmar.log && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
grep -qF "kelmar: cannot write the demo to small/demo.txt: " kelmar.log || fail "no report of the failed write: $(cat kelmar.log)"
kill -0 "$pid" 2>/dev/null || fail "the game had ended when the failed write was reported"
wait "$pid"; status=$?
pid=""
wait
[ "$status" = 1 ] || fail "a game whose demo could not be written ended with status $status, not 1"
[ "$(grep -c "cannot write the demo" kelmar.log)" = 1 ] || fail "the failure is reported more than once"
[ "$(($(wc -l <big.jsonl) - 1))" = 601 ] || fail "the game did not play on to the demo's end: $(wc -l <big.jsonl) trace lines"
[ "$(tail -c1 small/demo.txt | od -An -c | tr -d ' ')" = '\n' ] || fail "the demo on the full disk ends in a cut line"
lines=$(wc -l <small/demo.txt)
[ "$lines" -gt 10 ] && [ "$lines" -lt 600 ] || fail "the demo on the full disk has $lines lines"
# What was recorded is the start of the demo played, and replays as it is.
cmp <(head -n "$lines" long.txt) small/demo.txt || fail "the recording is not the start of the demo played"
"$replay" --frames 1000 --input small/demo.txt >replay.log 2>&1 || fail "kelmar-replay refuses the cut recording"

# The trace on a full disk: the same, and it keeps its whole lines.
rm -f small/demo.txt
(
  if [ -n "$limit" ]; then trap '' XFSZ; ulimit -f 40; fi
  exec "$kelmar" --playback long.txt --trace small/trace.jsonl
) >kelmar.log 2>&1 &
pid=$!
wait "$pid"; status=$?
pid=""
[ "$status" = 1 ] || fail "a game whose trace could not be written ended with status $status, not 1"
grep -qF "kelmar: cannot write the trace to small/trace.jsonl: " kelmar.log || fail "no report of the failed trace: $(cat kelmar.log)"
size=$(stat -c %s small/trace.jsonl)
[ "$size" -gt 0 ] || fail "the trace on the full disk is empty"
cmp <(head -c "$size" big.jsonl) small/trace.jsonl || fail "the trace on the full disk is not the start of the game's"
[ "$(tail -c1 small/trace.jsonl | od -An -c | tr -d ' ')" = '\n' ] || fail "the trace on the full disk ends in a cut line"

# F12 on the full disk: no picture and nothing else is left behind, the game says once why and
# plays on to Esc.
printf '# kelmar %s demo\n1\n30 F12\n31\n60 ESC\n' "$version" >f12.txt
(
  cd small || exit 9
  if [ -n "$limit" ]; then trap '' XFSZ; ulimit -f "$limit"; fi
  exec "$kelmar" --playback ../f12.txt
) >kelmar.log 2>&1
status=$?
[ "$status" = 0 ] || fail "the game with F12 on a full disk ended with status $status, not 0"
reason="the disk is full"
[ -n "$limit" ] && reason="the file-size limit is reached"
[ "$(grep -c "could not be saved" kelmar.log)" = 1 ] \
  && grep -qxF "kelmar: the screen could not be saved: cannot write screen.bmp.tmp: $reason" kelmar.log \
  || fail "F12 on a full disk is not said once: $(cat kelmar.log)"
ls small/screen.bmp* >/dev/null 2>&1 && fail "F12 on a full disk left $(ls small/screen.bmp*)"

# A reader that goes away (a closed pipe): the trace stops there, said once, while the game and
# the demo go on to the end; the status is 1.
"$kelmar" --playback long.txt --record piped.txt --trace - 2>kelmar.log | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 1 ] || fail "a game whose trace's reader went away ended with status $status, not 1"
[ "$(grep -c "cannot write" kelmar.log)" = 1 ] \
  && grep -qxF "kelmar: cannot write the trace to standard output: Broken pipe; it stops at its last whole line, the game plays on" kelmar.log \
  || fail "the closed pipe is not said once: $(cat kelmar.log)"
cmp long.txt piped.txt || fail "the demo recorded beside a closed pipe is not the whole game's"

# A file-size limit (ulimit -f, with nothing done about its signal): an output that stops at its
# last whole line, said once, as on a full disk.
(ulimit -f 40; exec "$kelmar" --playback long.txt --record limited.txt --trace limited.jsonl) >kelmar.log 2>&1
status=$?
[ "$status" = 1 ] || fail "a game over the file-size limit ended with status $status, not 1"
[ "$(grep -c "cannot write" kelmar.log)" = 1 ] \
  && grep -qxF "kelmar: cannot write the trace to limited.jsonl: File too large; it stops at its last whole line, the game plays on" kelmar.log \
  || fail "the file-size limit is not said once: $(cat kelmar.log)"
size=$(stat -c %s limited.jsonl)
[ "$size" -gt 0 ] && [ "$size" -le 40960 ] || fail "the trace over the file-size limit holds $size bytes"
cmp <(head -c "$size" big.jsonl) limited.jsonl || fail "the trace over the file-size limit is not the start of the game's"
[ "$(tail -c1 limited.jsonl | od -An -c | tr -d ' ')" = '\n' ] || fail "the trace over the file-size limit ends in a cut line"
cmp long.txt limited.txt || fail "the demo recorded beside the limited trace is not the whole game's"

# Plays PLAYBACK recording RECORD and TRACE in the background ($pid), until the trace holds
# more than LINES lines (the window shows before the sheets are loaded).
play_until_traced() {
  "$kelmar" --playback "$1" --record "$2" --trace "$3" >kelmar.log 2>&1 &
  pid=$!
  wait_for_game_window "$pid" >/dev/null || fail "no game window"
  for _ in $(seq 1 1200); do [ "$(wc -l <"$3")" -gt "$4" ] && break; sleep 0.05; done
}

# Killed with -9 in the middle of a game, the trace holds every frame before it, whole.
play_until_traced long.txt killed.txt killed.jsonl 50
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
frames=$(($(wc -l <killed.jsonl) - 1))
[ "$frames" -ge 50 ] || fail "after kill -9 the trace holds $frames frames"
[ "$(tail -c1 killed.jsonl | od -An -c | tr -d ' ')" = '\n' ] || fail "after kill -9 the trace ends in a cut line"
cmp <(head -n $((frames + 1)) big.jsonl) killed.jsonl || fail "after kill -9 the trace is not the game's"

# The same while nothing changes for a long while: the demo still has a line at least every 100
# frames, so the killed game's demo ends, and plays back, within 100 frames of its last frame.
printf '# kelmar %s demo\n1 LEFT\n5000 ESC\n' "$version" >held.txt
play_until_traced held.txt killed-held.txt killed-held.jsonl 250
kill -9 "$pid"
wait "$pid" 2>/dev/null
pid=""
frames=$(($(wc -l <killed-held.jsonl) - 1))
last=$(tail -n1 killed-held.txt | cut -d' ' -f1)
[ "$frames" -ge 250 ] && [ $((frames - last)) -ge 0 ] && [ $((frames - last)) -lt 100 ] \
  || fail "after kill -9 with LEFT held, the trace holds $frames frames and the demo ends at frame '$last'"
cmp <(printf '# kelmar %s demo\n' "$version"; for ((f = 1; f <= last; f += 100)); do echo "$f LEFT"; done) killed-held.txt \
  || fail "the held demo's lines are not one every 100 frames"
"$replay" --input killed-held.txt --trace killed-held-replay.jsonl >replay.log 2>&1 || fail "the killed held demo does not replay"
cmp <(head -n $((last + 1)) killed-held.jsonl) killed-held-replay.jsonl || fail "the killed held demo does not replay to its last frame as played"

# A hang-up ends the game as SIGTERM does: the demo gets its last line, the trace every frame.
play_until_traced long.txt hup.txt hup.jsonl 50
kill -HUP "$pid"
expect_clean_exit "$pid" || fail "the game did not end cleanly on SIGHUP: $(cat kelmar.log)"
pid=""
frames=$(($(wc -l <hup.jsonl) - 1))
[ "$frames" -gt 0 ] && [ "$frames" -lt 601 ] || fail "after SIGHUP the trace holds $frames frames"
[ "$(tail -n1 hup.txt | cut -d' ' -f1)" = "$frames" ] || fail "after SIGHUP the demo ends with '$(tail -n1 hup.txt)', not frame $frames"
"$replay" --frames "$frames" --input hup.txt --trace hup-replay.jsonl >replay.log 2>&1 || fail "the hung-up demo does not replay"
cmp hup.jsonl hup-replay.jsonl || fail "the hung-up game's trace is not its demo's replay"
# A trace to a full standard output, and frame times to a full disk: each says why it stops.
printf '1 LEFT\n20 ESC\n' >short.txt
"$kelmar" --playback short.txt --trace - --frame-stats /dev/full >/dev/full 2>kelmar.log
status=$?
[ "$status" = 1 ] || fail "--trace - to a full output ended with status $status, not 1"
grep -qF "kelmar: cannot write the trace to standard output: No space left on device" kelmar.log \
  || fail "no reason given for the trace to a full output: $(cat kelmar.log)"
grep -qF "kelmar: cannot write the frame stats to /dev/full: No space left on device" kelmar.log \
  || fail "no reason given for the frame stats on a full disk: $(cat kelmar.log)"
echo PASS
