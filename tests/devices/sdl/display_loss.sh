#!/usr/bin/env bash
# Takes the X server away under the running game (kills the Xvfb of
# with-xvfb.sh) while it records a demo and a trace: the game must end by
# itself with exit status 1 and one line saying why, with no sanitizer report,
# and the demo and the trace must both end with the last frame that ran.
# Usage: display_loss.sh KELMAR ARTIFACTS
set -u
kelmar=$1 artifacts=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../support/game-window.sh"
game_scratch_folder
mkdir "$work/data"
fail() { fail_keeping "$*" kelmar.log demo.txt trace.txt; }
rm -rf "$artifacts"
[ -n "${KELMAR_XVFB_PID:-}" ] || { echo "run under with-xvfb.sh" >&2; exit 1; }

cd "$work"
SDL_AUDIODRIVER=dummy "$kelmar" --window --record demo.txt --trace trace.txt >"$work/kelmar.log" 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no game window"
# Let frames run (the presenter is busy with them), then end the server. The trace has a line
# after setup and one after every frame.
for _ in $(seq 1 600); do [ "$(wc -l <trace.txt 2>/dev/null || echo 0)" -ge 11 ] && break; sleep 0.05; done
kill "$KELMAR_XVFB_PID"

wait_for_game_end "$pid" || fail "the game did not end within 30 s of the server's end"
wait "$pid"
status=$?
pid=""
[ "$status" = 1 ] || fail "exit status $status, not 1"
# The demo's last line is the frame count; the trace's last line is that frame's.
frames=$(tail -n1 demo.txt)
case "$frames" in
  ''|*[!0-9]*) fail "the demo does not end with its length: '$frames'" ;;
esac
[ "$frames" -gt 1 ] || fail "the demo ends at frame $frames: no frames ran"
last=$(tail -n1 trace.txt | sed -n 's/^{"f":\([0-9]*\),.*}$/\1/p')
[ "$last" = "$frames" ] || fail "the trace ends with frame '${last}', the demo with $frames"
grep -q 'Sanitizer\|runtime error' kelmar.log && fail "a sanitizer report"
# LeakSanitizer's list of the suppressions it used is no output of the game.
lines=$(sed '/^-----*$/,/^-----*$/d' kelmar.log | grep -c .)
grep -q '^kelmar: the connection to the X server was lost' kelmar.log || fail "no line saying the X server was lost"
[ "$lines" = 1 ] || fail "$lines lines of output, not one"

echo "PASS ($frames frames)"
