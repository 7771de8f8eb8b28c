#!/usr/bin/env bash
# Runs the real game on the X display in $DISPLAY from a folder holding an
# empty data/, waits for its window, checks its icon and a picture of the X screen (the
# display's background fills a centred 4:3 area, black bars around it), ends
# it with Esc (or --close: Alt+F4, the window manager's close; or --flood: 11,000
# mouse moves, then SIGTERM) and checks exit status 0. On failure the pictures
# and the game's output stay in ARTIFACTS.
# Usage: real_window.sh KELMAR CHECKER ARTIFACTS [--close | --flood]   (GAME_OPTIONS: more options for the game)
set -u
kelmar=$1 checker=$2 artifacts=$3
ending=${4:-}
# The display's background RGB (15,15,15) after 5-6-5: (8,12,8).
background="8 12 8"
tolerance=4

source "$(dirname "${BASH_SOURCE[0]}")/../../support/game-window.sh"
game_scratch_folder
mkdir "$work/data"
fail() { fail_keeping "$*" '*.png' kelmar.log; }
rm -rf "$artifacts"

cd "$work"
SDL_AUDIODRIVER=dummy "$kelmar" ${GAME_OPTIONS:-} >"$work/kelmar.log" 2>&1 &
pid=$!

window=$(wait_for_game_window "$pid") || fail "no game window"

# The first frames may take a moment: look until the picture is right.
ok=0
for i in $(seq 1 120); do
  import -window root "$work/screen.png" 2>/dev/null && convert "$work/screen.png" -depth 8 "$work/screen.ppm" \
    && "$checker" "$work/screen.ppm" $background $tolerance >"$work/check.log" 2>&1 && { ok=1; break; }
  sleep 0.25
done
cat "$work/check.log"
[ "$ok" = 1 ] || fail "the screen does not show the display's background in a 4:3 area"

# The window carries the program's 32 x 32 icon.
icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -c 200)
case "$icon" in
  *"Icon (32 x 32)"* | *"= 32, 32, "*) ;;
  *) fail "the window has no 32 x 32 icon: ${icon:-none}" ;;
esac

# Its class is the one the desktop entry names, which ties the window to the entry's icon.
desktop=$(dirname "$kelmar")/dist/org.kelmar.Kelmar.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$class" ] || fail "the desktop entry $desktop names no StartupWMClass"
wmclass=$(xprop -id "$window" WM_CLASS 2>/dev/null)
[ "$wmclass" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ] || fail "the window's class is not $class: $wmclass"

xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" >/dev/null 2>&1
if [ "$ending" = --close ]; then
  xdotool key --clearmodifiers alt+F4
elif [ "$ending" = --flood ]; then
  # One xdotool call, 11,000 steps over the window: far more moves than the game takes
  # messages in the seconds they last. The termination behind them must still be answered.
  moves=()
  for i in $(seq 0 10999); do moves+=(mousemove $((i % 1000 + 10)) $((i % 700 + 10))); done
  xdotool "${moves[@]}"
  kill -TERM "$pid"
else
  # Held until the game has ended: it looks at the key's state once a frame, and a busy
  # machine may stall it for longer than any fixed hold.
  xdotool keydown Escape
fi

wait_for_game_end "$pid" || fail "the game did not end within 30 s"
[ -z "$ending" ] && xdotool keyup Escape
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "exit status $status"
echo "PASS"
