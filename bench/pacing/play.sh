#!/usr/bin/env bash
# Plays one scripted game in the real window on the X display in $DISPLAY:
# the game records its frame timestamps into STATS; about SECONDS of play
# (fire held, steering left and right, the other weapons in turn), then, when
# MINIMIZED is given, the window minimized for 5 s with the game's CPU time
# over that stretch written to MINIMIZED (as "cpu_seconds wall_seconds"); Esc ends it.
# The game's CPU time over the play goes to STATS.cpu the same way.
# Usage: play.sh KELMAR DATA STATS SECONDS [MINIMIZED]   (PLAY_OPTIONS: more options for the game)
set -u
kelmar=$1 data=$2 stats=$3 seconds=$4 minimized=${5:-}
work=$(mktemp -d)
ln -s "$data" "$work/data"
pid=""
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/game-window.sh"

cd "$work"
SDL_AUDIODRIVER=dummy "$kelmar" --frame-stats "$stats" ${PLAY_OPTIONS:-} >"$work/kelmar.log" 2>&1 &
pid=$!
window=$(wait_for_game_window "$pid") || { cat "$work/kelmar.log" >&2; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window" >/dev/null 2>&1

# CPU time (user + system) of the game so far, in seconds.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ print ($14 + $15) / hz }' "/proc/$pid/stat"
}

xdotool keydown ctrl
play_cpu=$(cpu_seconds) play_start=$(date +%s.%N)
end=$((SECONDS + seconds))
turn=0
while [ $SECONDS -lt $end ]; do
  case $((turn % 4)) in
    0) xdotool keydown Left ;;
    1) xdotool keyup Left keydown Right ;;
    2) xdotool keyup Right keydown space ;;
    3) xdotool keyup space keydown shift ;;
  esac
  sleep 1.5
  [ $((turn % 4)) = 3 ] && xdotool keyup shift
  turn=$((turn + 1))
done
xdotool keyup ctrl Left Right space shift
awk -v c0="$play_cpu" -v c1="$(cpu_seconds)" -v t0="$play_start" -v t1="$(date +%s.%N)" \
  'BEGIN { print c1 - c0, t1 - t0 }' >"$stats.cpu"

if [ -n "$minimized" ]; then
  xdotool windowminimize "$window"
  sleep 1
  before=$(cpu_seconds) start=$(date +%s.%N)
  sleep 5
  after=$(cpu_seconds) stop=$(date +%s.%N)
  awk -v c0="$before" -v c1="$after" -v t0="$start" -v t1="$stop" 'BEGIN { print c1 - c0, t1 - t0 }' >"$minimized"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  sleep 1
fi

xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
wait_for_game_end "$pid" || { echo "the game did not end" >&2; exit 1; }
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || { echo "exit status $status" >&2; cat "$work/kelmar.log" >&2; exit 1; }
