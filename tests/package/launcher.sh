#!/usr/bin/env bash
# Plays the unpacked package on the X display in $DISPLAY: starts its launcher
# from an unrelated folder with HOME a fresh folder, checks the per-user folder
# and its data link, holds F12 until screen.bmp is written there, checks that it
# shows the ship's sprite at its start, quits with Esc and checks exit status 0,
# and that nothing was written into the install tree or the starting folder.
# On failure the pictures and the game's output stay in ARTIFACTS.
# Usage: launcher.sh SOURCE WORK ARTIFACTS   (the ship's sheet is read from SOURCE/data)
set -u
sheet=$1/data/ship.bmp root=$2/root artifacts=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
fullSize=$((54 + 2048 * 768))

tmp=$(mktemp -d)
pid=""
fail() {
  echo "FAIL: $*" >&2
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && import -window root "$artifacts/x-screen.png" 2>/dev/null
  cp "$tmp"/*.png "$tmp/kelmar.log" "$folder/screen.bmp" "$artifacts/" 2>/dev/null
  echo "kept in $artifacts" >&2
  echo "--- game output ---" >&2
  cat "$tmp/kelmar.log" >&2
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  xdotool keyup F12 Escape 2>/dev/null
  rm -rf "$tmp"
  exit 1
}
rm -rf "$artifacts"

export HOME=$tmp/home
unset XDG_DATA_HOME SDL_AUDIODRIVER
mkdir -p "$HOME" "$tmp/elsewhere"
folder=$HOME/.local/share/kelmar
installed() { (cd "$root" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
before=$(installed)

cd "$tmp/elsewhere"
"$root/usr/games/kelmar" >"$tmp/kelmar.log" 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no game window"

[ "$(readlink "$folder/data")" = "$(readlink -f "$root/usr/share/games/kelmar/data")" ] \
  || fail "$folder/data is not a link to the installed sheets: $(ls -l "$folder" 2>&1)"

# The game writes screen.bmp in every frame that sees F12 down: hold it until a
# whole file is there, then wait until the file stops changing.
takeScreenshot() {
  rm -f "$folder/screen.bmp"
  xdotool keydown F12
  for _ in $(seq 1 600); do
    [ "$(stat -c %s "$folder/screen.bmp" 2>/dev/null)" = "$fullSize" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  xdotool keyup F12
  [ "$(stat -c %s "$folder/screen.bmp" 2>/dev/null)" = "$fullSize" ] || fail "F12 held for 30 s wrote no whole $folder/screen.bmp"
  local before="" now
  for _ in $(seq 1 100); do
    sleep 0.3
    now=$(stat -c '%s %y' "$folder/screen.bmp")
    [ "$now" = "$before" ] && break
    before=$now
  done
}

# The ship stands at (412, 638) until steered; its sheet holds three 200 x 100
# frames. Where a frame is opaque, the screen must show it (within the 5-6-5 and
# 5-5-5 rounding); an empty game shows only the background there.
shipShown() {
  convert "$folder/screen.bmp" -crop 200x100+412+638 +repage "$tmp/ship-on-screen.png" \
    || fail "ImageMagick cannot read screen.bmp"
  local i opaque differing
  for i in 0 1 2; do
    convert "$sheet" -crop 200x100+$((i * 200))+0 +repage -transparent '#FF00FF' "$tmp/frame.png"
    opaque=$(convert "$tmp/frame.png" -alpha extract -format '%[fx:int(mean*w*h+0.5)]' info:)
    convert "$tmp/ship-on-screen.png" "$tmp/frame.png" -composite "$tmp/expected.png"
    differing=$(compare -metric AE -fuzz 5% "$tmp/ship-on-screen.png" "$tmp/expected.png" null: 2>&1)
    echo "ship frame $i: $opaque opaque pixels, $differing shown differently"
    [ "$opaque" -gt 2000 ] && [ $((differing * 50)) -lt "$opaque" ] && return 0
  done
  return 1
}

# An enemy shot or a spark may cross the ship in one picture: look a few times.
shown=0
for attempt in 1 2 3 4 5; do
  takeScreenshot
  shipShown && { shown=1; break; }
done
[ "$shown" = 1 ] || fail "screen.bmp does not show the ship's sprite at its start"

quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""

[ -z "$(ls -A "$tmp/elsewhere")" ] || fail "files written into the starting folder: $(ls -A "$tmp/elsewhere")"
[ "$(installed)" = "$before" ] || fail "the install tree changed"
[ "$(cd "$folder" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = "data screen.bmp " ] \
  || fail "unexpected files in $folder: $(ls -A "$folder")"
rm -rf "$tmp"
echo PASS
