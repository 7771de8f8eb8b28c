#!/usr/bin/env bash
# Works the presenter thread hard in the real game under a window manager:
# rounds of resizes, Alt+Enter both ways, minimize and restore while frames
# run, then a close from the desktop. The game must end with status 0 and no
# sanitizer report (the thread sanitizer's build runs this too).
# Usage: presenter_stress.sh KELMAR ARTIFACTS
set -u
kelmar=$1 artifacts=$2
source "$(dirname "${BASH_SOURCE[0]}")/../../support/game-window.sh"
game_scratch_folder
mkdir "$work/data"
fail() { fail_keeping "$*" kelmar.log; }
rm -rf "$artifacts"

cd "$work"
SDL_AUDIODRIVER=dummy "$kelmar" --window >"$work/kelmar.log" 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"

sizes=(640x480 1280x720 300x900 1024x768 1500x400 800x600)
for round in $(seq 1 6); do
  kill -0 "$pid" 2>/dev/null || fail "the game ended in round $round"
  for size in "${sizes[@]}"; do
    xdotool windowsize "$window" "${size%x*}" "${size#*x}" 2>/dev/null
    sleep 0.02
  done
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+Return; sleep 0.1
  xdotool key --clearmodifiers alt+Return; sleep 0.1
  xdotool windowminimize --sync "$window" >/dev/null 2>&1; sleep 0.1
  xdotool windowactivate --sync "$window" >/dev/null 2>&1; sleep 0.1
done

xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key --clearmodifiers alt+F4
wait_for_game_end "$pid" || fail "the game did not end within 30 s of the close"
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "exit status $status"
grep -q 'Sanitizer\|runtime error' "$work/kelmar.log" && fail "a sanitizer report"
echo "PASS"
