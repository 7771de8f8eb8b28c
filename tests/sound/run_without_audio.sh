#!/usr/bin/env bash
# Starts the game where the audio output asked for cannot be opened: it must end
# at once with exit code 1 and the fatal report naming InitDirectSound (no
# display is opened).
set -uo pipefail
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=no-such-driver timeout 60 "$program" 2>"$err"
code=$?
if [ "$code" -ne 1 ]; then
  echo "exit code $code"; cat "$err"; exit 1
fi
if ! grep -q "InitDirectSound" "$err"; then
  echo "no report naming InitDirectSound:"; cat "$err"; exit 1
fi
if [ "$(grep -c "Kelmar:" "$err")" -ne 1 ]; then
  echo "expected one report:"; cat "$err"; exit 1
fi
