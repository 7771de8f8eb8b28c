#!/usr/bin/env bash
# Demos in the real window on the X display in $DISPLAY: plays the game with
# xdotool (every steering key, each weapon, keys held over many frames, F12, a
# minimize and restore, Esc) under --record and --trace; replays the demo with
# kelmar-replay and plays it back with --playback while other keys are held,
# and again with --save-power, and checks that the traces are the recording's,
# byte for byte.
# Runs in a temporary folder that links the repository's data/; on failure the
# demo, the traces and the programs' output stay in ARTIFACTS.
# Usage: demo_window.sh KELMAR REPLAY DATA ARTIFACTS VERSION
set -u
kelmar=$(realpath "$1") replay=$(realpath "$2") data=$(realpath "$3") artifacts=$(realpath -m "$4") version=$5
export SDL_AUDIODRIVER=dummy  # no sound device on these machines
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"

game_scratch_folder
fail() { fail_keeping "$*" demo.txt live.jsonl replay.jsonl playback.jsonl saving.jsonl kelmar.log replay.log playback.log; }
rm -rf "$artifacts"
cd "$work" || exit 1
ln -s "$data" data

# The demo is written a line at a time, a line whenever what the game read changes.
# demo_holds KEY...: whether the demo's last line holds all these xdotool keys.
demo_holds() {
  local line key
  line=" $(tail -n1 demo.txt 2>/dev/null) "
  for key in "$@"; do [[ $line == *" ${key^^} "* ]] || return 1; done
}
# Holds the keys until the game has read them and run 10 frames more, then lets go and waits
# until the game has read that too: a busy machine may stall the game for longer than any
# fixed hold.
hold() {
  local frames
  xdotool keydown "$@"
  for _ in $(seq 1 600); do demo_holds "$@" && break; sleep 0.05; done
  demo_holds "$@" || fail "the game did not read $* held within 30 s"
  frames=$(wc -l <live.jsonl)
  for _ in $(seq 1 600); do [ "$(wc -l <live.jsonl)" -ge $((frames + 10)) ] && break; sleep 0.05; done
  xdotool keyup "$@"
  for _ in $(seq 1 600); do demo_holds "$@" || break; sleep 0.05; done
  ! demo_holds "$@" || fail "the game did not read $* let go within 30 s"
}

"$kelmar" --record demo.txt --trace live.jsonl >kelmar.log 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"
# The window shows before the sheets are loaded: a key pressed and let go before the first
# frame would be missed. The trace has a line after setup and one after every frame.
for _ in $(seq 1 600); do [ "$(wc -l <live.jsonl 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.05; done
hold Left; hold Left ctrl; hold Right shift; hold Up space; hold Down
xdotool keydown F12
for _ in $(seq 1 600); do [ -e screen.bmp ] && break; sleep 0.05; done
xdotool keyup F12
[ -e screen.bmp ] || fail "F12 wrote no screen.bmp"
# Without a window manager an unmapped window is minimized; mapped again it must be given the focus.
xdotool windowunmap "$window"
sleep 0.5
xdotool windowmap "$window"
for _ in $(seq 1 600); do
  xdotool search --onlyvisible --name '^game$' 2>/dev/null | grep -qx "$window" && break
  sleep 0.05
done
xdotool windowfocus "$window" 2>/dev/null
# Read only once the window has the focus again.
hold Right ctrl
quit_with_esc "$pid" || fail "the recorded game did not end cleanly with Esc"
pid=""

[ "$(head -n1 demo.txt)" = "# kelmar $version demo" ] || fail "the demo's first line is '$(head -n1 demo.txt)'"
for token in LEFT RIGHT UP DOWN CTRL SHIFT SPACE F12; do
  grep -qw "$token" demo.txt || fail "the demo never holds $token"
done
last=$(tail -n1 demo.txt)
[ "${last##* }" = ESC ] || fail "the demo ends with '$last', not with the frame of Esc"
frames=${last%% *}
[ "$(($(wc -l <live.jsonl) - 1))" = "$frames" ] || fail "the trace has $(wc -l <live.jsonl) lines for $frames frames"
# Keys held a while make lines several frames apart (at least 3 even if the game runs slowly).
awk 'NR > 1 && prev != "" && $1 - prev >= 3 && held ~ /LEFT|RIGHT/ { long = 1 } NR > 1 { prev = $1; held = $0 }
     END { exit !long }' demo.txt || fail "no key was held over 3 frames or more"
echo "recorded $frames frames in $(stat -c %s demo.txt) bytes"

# As the README has it for a bug report: a demo needs no --frames, it runs to its last line.
"$replay" --input demo.txt --trace replay.jsonl >replay.log 2>&1 || fail "the replay failed"
cmp live.jsonl replay.jsonl || fail "the replay's trace is not the game's"

# Played back, the keyboard counts for nothing but Esc and F12: these keys change nothing.
# The trace goes to standard output this time.
"$kelmar" --playback demo.txt --trace - >playback.jsonl 2>playback.log &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no window for the playback"
xdotool keydown Left shift
expect_clean_exit "$pid" || fail "the playback did not end cleanly with the demo's Esc"
pid=""
xdotool keyup Left shift
cmp live.jsonl playback.jsonl || fail "the playback's trace is not the recording's"

# Sleeping through the frame waits plays the same frames.
"$kelmar" --save-power --playback demo.txt --trace saving.jsonl >playback.log 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no window for the playback with --save-power"
expect_clean_exit "$pid" || fail "the playback with --save-power did not end cleanly"
pid=""
cmp live.jsonl saving.jsonl || fail "the playback's trace with --save-power is not the recording's"

# A demo played with a joystick: there is none here, so the game plays it back on a stand-in,
# and kelmar-replay attaches its own as the first line asks.
printf '# kelmar %s demo --joystick\n1 JX=-400\n60 CTRL JX=300 JY=-200 JB=1\n120 JB=2\n180 ESC\n' "$version" >joystick.txt
"$kelmar" --playback joystick.txt --trace playback.jsonl >playback.log 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no window for the joystick demo"
expect_clean_exit "$pid" || fail "the joystick demo did not end cleanly"
pid=""
"$replay" --frames 180 --input joystick.txt --trace replay.jsonl >replay.log 2>&1 || fail "the joystick replay failed"
# The stick at -400 of 512 puts the joystick's x at 512 - 400.
sed -n 11p replay.jsonl | grep -q '"joy":\[112,' || fail "the replay did not read the demo's joystick"
cmp replay.jsonl playback.jsonl || fail "the joystick demo's playback is not its replay"
echo PASS
