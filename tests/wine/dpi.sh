#!/usr/bin/env bash
# The Windows game on a display scaled to 150% (Wine's LogPixels 144, set in the
# prefix for this check and taken away after it), on an X screen of 1920 x 1080
# with a window manager: --window gives a client area of 1024 x 768 pixels of
# the screen, and full screen covers all of the screen's pixels.
# Usage: dpi.sh KELMAR WINE_RUN DATA
set -u
kelmar=$(realpath "$1") wine_run=$(realpath "$2") data=$(realpath "$3")
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
desktop='HKCU\Control Panel\Desktop'
trap 'xdotool keyup Escape 2>/dev/null; [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
      "$wine_run" reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/kelmar.log" ] && cat "$work/kelmar.log" >&2; exit 1; }
cd "$work" || exit 1
ln -s "$data" data
"$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 || fail "cannot set LogPixels"

# size ARGS...: the game's window started with ARGS, as "X Y WIDTH HEIGHT" of its client area.
size() {
  "$kelmar" "$@" >kelmar.log 2>&1 &
  pid=$!
  local window geometry
  window=$(wait_for_game_window "$pid") || fail "no game window"
  # The size the window settles at: the same twice, a moment apart.
  geometry="" 
  for _ in $(seq 1 100); do
    local now
    now=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    [ "$now" = "$geometry" ] && break
    geometry=$now
    sleep 0.2
  done
  quit_with_esc "$pid" >&2 || fail "the game did not end cleanly with Esc"
  pid=""
  echo "$geometry"
}

windowed=$(size --window)
[ "${windowed#* * }" = "1024 768" ] || fail "--window at 144 dpi: a client area of ${windowed#* * }, not 1024 768"
full=$(size)
[ "$full" = "0 0 1920 1080" ] || fail "full screen at 144 dpi covers $full of the screen's 0 0 1920 1080"
echo "PASS: at 144 dpi the window's client area is ${windowed#* * } at ${windowed% * *}, full screen $full"
