#!/usr/bin/env bash
# Runs the real game on the X display in $DISPLAY where no audio output can be
# opened: the fatal error's message box must appear with its Russian text drawn
# as letters (SDL's box draws with the X server's core fonts), close with Return,
# and the game end with exit status 1 (a failed start). On failure the box's picture stays in ARTIFACTS.
# With --posix-locale the game runs with no locale set at all, as on a fresh system.
# Usage: message_box.sh KELMAR CHECKER ARTIFACTS [--posix-locale]
set -u
kelmar=$1 checker=$2 artifacts=$3
locale_env=()
if [ "${4:-}" = "--posix-locale" ]; then
  locale_env=(env -u LANG -u LANGUAGE -u LC_ALL)
  for category in CTYPE NUMERIC TIME COLLATE MONETARY MESSAGES PAPER NAME ADDRESS TELEPHONE MEASUREMENT IDENTIFICATION; do
    locale_env+=(-u "LC_$category")
  done
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../support/game-window.sh"
game_scratch_folder
mkdir "$work/data"
fail() { fail_keeping "$*" '*.png' kelmar.log; }
rm -rf "$artifacts"

cd "$work"
SDL_AUDIODRIVER=no-such-driver "${locale_env[@]}" "$kelmar" >"$work/kelmar.log" 2>&1 &
pid=$!

# The box is found by its caption in the window tree (xdotool's search does not see it).
box=""
for _ in $(seq 1 600); do
  box=$(xwininfo -root -tree 2>/dev/null | awk '/"Kelmar"/ { print $1; exit }')
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended without showing its message box"
  sleep 0.1
done
[ -n "$box" ] || fail "no message box captioned Kelmar within 60 s"

# It is drawn a moment after it appears: look until the text is right.
ok=0
for _ in $(seq 1 120); do
  import -window "$box" "$work/box.png" 2>/dev/null && convert "$work/box.png" -depth 8 "$work/box.ppm" \
    && "$checker" --box-text "$work/box.ppm" >"$work/check.log" 2>&1 && { ok=1; break; }
  sleep 0.25
done
cat "$work/check.log"
[ "$ok" = 1 ] || fail "the box's Cyrillic text is not drawn as letters"

# Return again while the box is there: one that arrives before the box reads its keys goes unseen.
for _ in $(seq 1 60); do
  xdotool windowfocus "$box" key Return 2>/dev/null
  for _ in $(seq 1 10); do kill -0 "$pid" 2>/dev/null || break 2; sleep 0.05; done
done
expect_clean_exit "$pid" 1 || fail "the game did not end with status 1 after the box was closed"
pid=""
echo "PASS"
