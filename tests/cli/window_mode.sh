#!/usr/bin/env bash
# --window and Alt+Enter on the X display in $DISPLAY (a screen larger than
# the display, with a window manager): the window opens at 1024 x 768, shows
# the display letterboxed at whatever size it is given, and Alt+Enter switches
# to full screen and back, in both modes. The game sees none of it: a demo
# recorded across the switches replays headless to the same trace, and F12
# still saves the 1024 x 768 display. Runs from a folder with an empty data/,
# so the picture is the display's plain background.
# With --no-outside-resize the window is never resized from outside the game (xdotool's
# resizes do not reach a window under Wine): the window Alt+Enter comes back to is 1024 x 768.
# Usage: window_mode.sh KELMAR REPLAY CHECKER ARTIFACTS SCREEN_WIDTH SCREEN_HEIGHT [--no-outside-resize]
set -u
kelmar=$(realpath "$1") replay=$(realpath "$2") checker=$(realpath "$3") artifacts=$(realpath -m "$4")
screen="$5x$6"
outside_resize=1
[ "${7:-}" = "--no-outside-resize" ] && outside_resize=0
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window-checks.sh"
# The display's background RGB (15,15,15) after 5-6-5: (8,12,8).
background="8 12 8"

game_scratch_folder
fail() { fail_keeping "$*" '*.png' '*.log' '*.txt' '*.jsonl'; }
rm -rf "$artifacts"
cd "$work" || exit 1
mkdir data


"$kelmar" --window --record demo.txt --trace live.jsonl >kelmar.log 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
wait_size 1024x768 "--window"
check_picture window-start
windowed=1024x768
if [ "$outside_resize" = 1 ]; then
  xdotool windowsize "$window" 1000 500
  wait_size 1000x500 "resized"
  check_picture window-wide
  windowed=1000x500
fi
# Keys held across the switches: the game goes on as if nothing happened.
xdotool keydown Left ctrl
alt_enter
wait_size "$screen" "Alt+Enter in a window"
check_picture full-screen
alt_enter
wait_size "$windowed" "Alt+Enter at full screen"
check_picture window-back
xdotool keyup Left ctrl
rm -f screen.bmp
# The game writes the file again in every frame F12 is down: once it is there, let go and let it finish.
xdotool keydown F12
for _ in $(seq 1 600); do [ -e screen.bmp ] && break; sleep 0.05; done
xdotool keyup F12
# Written whole when it has stopped changing.
saved=""
for _ in $(seq 1 50); do
  before=$(stat -c '%s %y' screen.bmp 2>/dev/null)
  sleep 0.2
  now=$(stat -c '%s %y' screen.bmp 2>/dev/null)
  [ "$now" = "$before" ] && { saved=${now%% *}; break; }
done
[ "$saved" = $((54 + 2048 * 768)) ] || fail "F12 did not save the 1024 x 768 x 16 display (${saved:-no file that stopped changing})"
quit_with_esc "$pid" || fail "the game in a window did not end cleanly with Esc"
pid=""
last=$(tail -n1 demo.txt)
"$replay" --frames "${last%% *}" --input demo.txt --trace replay.jsonl >replay.log 2>&1 || fail "the replay failed"
cmp live.jsonl replay.jsonl || fail "the replay's trace is not the game's: the switches changed what the game saw"

# Started full screen, Alt+Enter gives a window of the display's size.
"$kelmar" >kelmar.log 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
wait_size "$screen" "full screen"
alt_enter
wait_size 1024x768 "Alt+Enter at full screen"
check_picture window-from-full-screen
if [ "$outside_resize" = 1 ]; then
  xdotool windowsize "$window" 800 700
  wait_size 800x700 "resizing the window Alt+Enter made"
  check_picture window-tall
else
  # More round trips instead: each way gives the same sizes and pictures every time.
  for trip in 1 2 3; do
    alt_enter
    wait_size "$screen" "Alt+Enter in a window, round trip $trip"
    check_picture full-screen-$trip
    alt_enter
    wait_size 1024x768 "Alt+Enter at full screen, round trip $trip"
    check_picture window-$trip
  done
fi
quit_with_esc "$pid" || fail "the game started full screen did not end cleanly with Esc"
pid=""
echo PASS
