#!/usr/bin/env bash
# The game with sound through a real sound server (a PulseAudio of the test's
# own, on a silent sink) under a file-size limit (ulimit -f 300, its signal
# left as it is): the sound library's shared memory cannot be sized then, and
# the game must still play, with sound, to Esc and end with status 0.
# Usage: sound_file_limit.sh KELMAR ARTIFACTS   (under with-xvfb.sh)
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../../support/wait.sh"
kelmar=$(realpath "$1") artifacts=$(realpath -m "$2")
work=$(mktemp -d)
chmod 700 "$work"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
rm -rf "$artifacts"
fail() {
  echo "FAIL: $*" >&2
  mkdir -p "$artifacts"
  cp "$work"/*.log "$work"/*.jsonl "$artifacts"/ 2>/dev/null
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $(basename "$f") ---" >&2; cat "$f" >&2; }; done
  exit 1
}
command -v pulseaudio >/dev/null || { echo "SKIP: no pulseaudio (tools/setup.sh --test installs it)"; exit 77; }
export XDG_RUNTIME_DIR=$work HOME=$work
pulseaudio -n --daemonize=no --exit-idle-time=-1 -L module-null-sink -L module-native-protocol-unix \
  >"$work/pulse.log" 2>&1 &
server=$!
wait_while_running "$server" 400 test -S "$work/pulse/native" || fail "the sound server did not start"
cd "$work" || exit 1
# In a sanitized build: libpulse keeps a block past its end when its shared memory could not be had.
echo "leak:libpulse.so" >lsan.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp:print_suppressions=0"
# Under ThreadSanitizer: libpulse's threads lock in ways it cannot see (its own library is not
# instrumented); the game's own threads are checked by the other window tests.
printf 'race:libpulse.so\nrace:libpulsecommon\ncalled_from_lib:libpulse.so.0\ncalled_from_lib:libpulsecommon-16.1.so\n' >tsan.supp
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$work/tsan.supp"
printf '1 LEFT\n60 ESC\n' >short.txt
(ulimit -f 300; SDL_AUDIODRIVER=pulseaudio exec "$kelmar" --window --playback short.txt --trace trace.jsonl) \
  >kelmar.log 2>&1
status=$?
[ "$status" = 0 ] || fail "under ulimit -f 300 with sound the game ended with status $status, not 0"
grep -q "no sound output" kelmar.log && fail "the sound output did not open"
[ "$(wc -l <trace.jsonl)" = 61 ] || fail "the game ran $(($(wc -l <trace.jsonl) - 1)) frames, not 60"
echo PASS
