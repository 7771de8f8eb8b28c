#!/usr/bin/env bash
# Plays the real game on the X display in $DISPLAY with xdotool: holds a fire
# key and a steering key until the ship stands at that side's limit, holds F12
# until "screen.bmp" is written, checks the picture, quits with Esc and checks
# exit status 0. Runs in a temporary folder that links the repository's data/.
# On failure screen.bmp, a picture of the X screen, the game's output and the
# checker's report stay in ARTIFACTS.
# Usage: play.sh KELMAR REPLAY CHECKER DATA ARTIFACTS MOVE_KEY FIRE_KEY SHIP_X SHOT_SHEET SHOT_X [x-screen]
#   MOVE_KEY, FIRE_KEY  xdotool key names (Left, ctrl, ...)
#   SHIP_X              where the ship ends up; SHOT_SHEET, SHOT_X: the shots fired from there
#   x-screen            a picture of the X screen is checked the same way too
set -u
kelmar=$(realpath "$1") replay=$(realpath "$2") checker=$(realpath "$3")
data=$(realpath "$4") artifacts=$(realpath -m "$5")
move=$6 fire=$7 shipX=$8 shotSheet=$9 shotX=${10} xScreen=${11:-}
export SDL_AUDIODRIVER=dummy  # no sound device on these machines
fullSize=$((54 + 2048 * 768))

source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/screen-check.sh"
game_scratch_folder
fail() {
  echo "FAIL: $*" >&2
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && import -window root "$artifacts/x-screen.png" 2>/dev/null
  for f in screen.bmp check.log kelmar.log x-screen.png x-check.log; do
    [ -e "$work/$f" ] && cp "$work/$f" "$artifacts/"
  done
  [ -e "$work/reference.bmp" ] && cp "$work/reference.bmp" "$artifacts/replay-reference.bmp"
  echo "kept in $artifacts:" >&2
  ls "$artifacts" | sed "s|^|  $artifacts/|" >&2
  if [ -s "$work/check.log" ]; then echo "--- check ---" >&2; cat "$work/check.log" >&2; fi
  if [ -s "$work/kelmar.log" ]; then echo "--- game output ---" >&2; cat "$work/kelmar.log" >&2; fi
  exit 1
}
rm -rf "$artifacts"

cd "$work" || exit 1
ln -s "$data" data
checker_inputs "$replay" "$shotSheet" || fail "no sheets and replay picture for the checker"

"$kelmar" >kelmar.log 2>&1 &
pid=$!

window=$(wait_for_game_window "$pid") || fail "no game window"

keysHeld="$fire $move"
xdotool keydown "$fire" keydown "$move" || fail "xdotool keydown failed"
started=$SECONDS
# About 100 frames bring the ship to the side; the checker says when it is not there yet.
sleep 1.5

# Holds F12 until the game has written a whole screen.bmp, then waits until
# the file has stopped changing (the game writes it in every frame in which
# it still sees F12 down) and copies it.
takeScreenshot() {
  rm -f screen.bmp
  xdotool keydown F12
  local written=0
  for _ in $(seq 1 600); do
    [ "$(stat -c %s screen.bmp 2>/dev/null)" = "$fullSize" ] && { written=1; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  xdotool keyup F12
  kill -0 "$pid" 2>/dev/null || fail "the game ended while F12 was held"
  [ "$written" = 1 ] || fail "F12 held for 30 s wrote no whole screen.bmp"
  local before="" now
  for _ in $(seq 1 100); do
    sleep 0.3
    now=$(stat -c '%s %y' screen.bmp 2>/dev/null)
    [ -n "$now" ] && [ "$now" = "$before" ] && [ "${now%% *}" = "$fullSize" ] && break
    before=$now
  done
  cp screen.bmp shot.bmp
  [ "$(stat -c '%s %y' screen.bmp 2>/dev/null)" = "$now" ] || return 1
  mv shot.bmp screen.bmp
}

passed=0 inPlace=""
while :; do
  if takeScreenshot; then
    convert screen.bmp screen.ppm || fail "ImageMagick cannot read screen.bmp"
    "$checker" screen.bmp screen.ppm sheets reference.ppm "$shipX" "$shotSheet" "$shotX" >check.log 2>&1
    status=$?
    [ "$status" = 0 ] && { passed=1; break; }
    case $status in
      3) ;;
      # A shot leaves every 6 frames: three take well under 10 s even in slow frames.
      4) [ -n "$inPlace" ] || inPlace=$SECONDS
         [ $((SECONDS - inPlace)) -lt 10 ] || fail "no three shots above the ship 10 s after it stood at x $shipX" ;;
      *) fail "screen.bmp does not show what belongs where" ;;
    esac
  fi
  [ $((SECONDS - started)) -lt 40 ] || fail "the ship did not reach x $shipX with three shots above it within 40 s"
  sleep 0.5
done
cat check.log
if [ "$xScreen" = x-screen ]; then
  # What the window shows, keys still held: the same sprites where they belong.
  # A picture of the X screen can catch the window while a frame is being put into it (Wine's
  # window surface puts it in strips): its upper part then is one frame behind. Another picture
  # is taken; what is wrong in every one of them fails.
  wrong=""
  for _ in $(seq 1 10); do
    import -window root x-screen.png && convert x-screen.png x-screen.ppm || fail "no picture of the X screen"
    "$checker" - x-screen.ppm sheets reference.ppm "$shipX" "$shotSheet" "$shotX" >x-check.log 2>&1
    status=$?
    case $status in
      0) break ;;
      3|4) sleep 0.5 ;;
      *) wrong=$(cat x-check.log); sleep 0.2 ;;
    esac
  done
  [ "$status" = 0 ] || [ -z "$wrong" ] || fail "the X screen does not show what belongs where: $wrong"
  [ "$status" = 0 ] || fail "the X screen never showed the ship at x $shipX with three shots above it"
  sed 's/^screen.bmp shows/the X screen shows/' x-check.log
fi

quit_with_esc "$pid"
status=$?
xdotool keyup $keysHeld
[ "$status" = 0 ] || fail "the game did not end cleanly with Esc"
pid=""
[ "$passed" = 1 ] && echo "PASS"
