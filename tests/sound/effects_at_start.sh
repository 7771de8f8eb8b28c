#!/usr/bin/env bash
# kelmar --sound-effects loads its sounds right after the sound device and before
# the display: started where data/sounds is missing and no display can open, it
# ends with status 1 and the one report naming pWave-Open sounds (the display
# was never tried). With --nosound nothing is loaded: the same start gets as far
# as the display and reports that instead.
set -uo pipefail
program=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cp "$data"/*.bmp "$work/data/"
cd "$work"
start() {
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 60 "$program" "$@" 2>"$work/err"
}
start --sound-effects
code=$?
if [ "$code" -ne 1 ] || ! grep -q "pWave-Open sounds" "$work/err" || grep -q "DirectDraw" "$work/err"; then
  echo "--sound-effects without data/sounds: exit code $code, expected 1 and only the report of pWave-Open sounds:"
  cat "$work/err"
  exit 1
fi
start --sound-effects --nosound
code=$?
if [ "$code" -ne 1 ] || grep -q "pWave" "$work/err" || ! grep -q "DirectDrawCreate" "$work/err"; then
  echo "--sound-effects --nosound without data/sounds: exit code $code, expected 1 and the display's report:"
  cat "$work/err"
  exit 1
fi
