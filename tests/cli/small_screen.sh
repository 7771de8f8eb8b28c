#!/usr/bin/env bash
# --window and Alt+Enter on the X display in $DISPLAY, a screen lower than the
# display (1280 x 720): the window opens, and comes back from full screen, at
# the largest 4:3 size the screen holds (960 x 720 with no window manager; with
# --wm, the largest whose frame fits too), whole on the screen with its frame,
# with the display letterboxed in it. Runs from a folder with an empty data/, so
# the picture is the display's plain background.
# Usage: small_screen.sh KELMAR CHECKER ARTIFACTS SCREEN_WIDTH SCREEN_HEIGHT [--wm]
set -u
kelmar=$(realpath "$1") checker=$(realpath "$2") artifacts=$(realpath -m "$3")
screen_width=$4 screen_height=$5
framed=0
[ "${6:-}" = "--wm" ] && framed=1
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/window-checks.sh"
# The display's background RGB (15,15,15) after 5-6-5: (8,12,8).
background="8 12 8"

game_scratch_folder
fail() { fail_keeping "$*" '*.png' '*.log'; }
rm -rf "$artifacts"
cd "$work" || exit 1
mkdir data

# The frame's left, right, top and bottom widths (0 0 0 0 with no window manager); with one,
# waits until it has framed the window.
frame() {
  [ "$framed" = 1 ] || { echo 0 0 0 0; return; }
  local extents
  for _ in $(seq 1 600); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] && [ "$extents" != "0 0 0 0" ] && { echo "$extents"; return; }
    sleep 0.05
  done
  fail "the window manager framed no window"
}
# The largest 4:3 size that fits the screen with the window's frame.
fitting_size() {
  local left right top bottom steps
  read -r left right top bottom <<<"$(frame)"
  steps=$(((screen_width - left - right) / 4))
  [ $(((screen_height - top - bottom) / 3)) -lt "$steps" ] && steps=$(((screen_height - top - bottom) / 3))
  echo "$((steps * 4))x$((steps * 3))"
}
# Whether the window lies whole on the screen, with its frame; the place in $place.
on_screen() {
  local left right top bottom x y width height
  read -r left right top bottom <<<"$(frame)"
  x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=${fits%x*} height=${fits#*x}
  place="${x:-?},${y:-?} (frame $left $right $top $bottom)"
  [ -n "$x" ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + width + right)) -le "$screen_width" ] \
    && [ $((y + height + bottom)) -le "$screen_height" ]
}
# Waits until the window lies whole on the screen: a window manager frames and places it a
# while after it appears, and the game moves it in once it knows the frame.
check_on_screen() {
  place=""
  for _ in $(seq 1 600); do on_screen && return 0; sleep 0.05; done
  fail "$1: the window at $place is not whole on the screen"
}

"$kelmar" --window >kelmar.log 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" 2>/dev/null
fits=$(fitting_size)
wait_size "$fits" "--window"
check_on_screen "--window"
check_picture window-start
alt_enter
wait_size "${screen_width}x${screen_height}" "Alt+Enter in a window"
check_picture full-screen
alt_enter
wait_size "$fits" "Alt+Enter at full screen"
check_on_screen "Alt+Enter at full screen"
check_picture window-again
quit_with_esc "$pid" || fail "the game in a window did not end cleanly with Esc"
pid=""

# Started full screen, Alt+Enter gives the same window.
"$kelmar" >kelmar.log 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || fail "no game window"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window" 2>/dev/null
wait_size "${screen_width}x${screen_height}" "full screen"
alt_enter
wait_size "$fits" "Alt+Enter at full screen, started full screen"
check_on_screen "Alt+Enter at full screen, started full screen"
check_picture window-from-full-screen
quit_with_esc "$pid" || fail "the game started full screen did not end cleanly with Esc"
pid=""
echo PASS
