#!/usr/bin/env bash
# The Windows game with no data folder where it runs nor beside it (kelmar.exe and
# SDL2.dll alone, started from another folder, as from a zip opened without
# unpacking it), on the X display in $DISPLAY: the note goes to standard error
# and, once, into a message box captioned Kelmar that names both folders and asks
# for the whole zip to be unpacked; once the box is closed the game plays on in
# its window and ends with Esc and exit status 0. Wine's trace of its message
# boxes shows the box's text.
# Usage: missing_data.sh WINE_RUN ZIP
set -u
wine_run=$(realpath "$1") zip=$(realpath "$2")
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
fail() { fail_keeping "$*" '*.log'; }
artifacts=$(mktemp -u -d)
cd "$work" || exit 1
unzip -q "$zip" || fail "cannot unpack $zip"
mkdir alone start
cp kelmar-*-windows-x64/{kelmar.exe,SDL2.dll} alone/
cd start || exit 1
KELMAR_WINEDEBUG=trace+msgbox "$wine_run" "$work/alone/kelmar.exe" --trace live.jsonl >"$work/kelmar.log" 2>&1 &
pid=$!
box=""
for _ in $(seq 1 600); do
  box=$(xdotool search --onlyvisible --name '^Kelmar$' 2>/dev/null | head -n1)
  [ -n "$box" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box captioned Kelmar"
[ -e live.jsonl ] && [ "$(wc -l <live.jsonl)" -gt 0 ] && fail "the game ran frames before the box was closed"
grep -qxF "kelmar: note: no data folder in Z:${work//\//\\}\\start, so nothing is drawn from sprite sheets" "$work/kelmar.log" \
  || fail "no note on standard error"
shown=$(grep -m1 'MSGBOX_OnInit' "$work/kelmar.log")
# Wine's trace doubles each backslash.
traced() { printf 'Z:%s\\%s' "${work//\//\\}" "$1" | sed 's/\\/\\\\/g'; }
for text in "$(traced start)" "$(traced alone)" "Unpack the whole zip"; do
  [[ $shown == *"$text"* ]] || fail "the box does not say '$text': $shown"
done
xdotool windowfocus "$box" key Return
wait_for_game_window "$pid" >/dev/null || fail "no game window after the box"
for _ in $(seq 1 300); do
  [ "$(wc -l <live.jsonl 2>/dev/null || echo 0)" -gt 100 ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ "$(wc -l <live.jsonl)" -gt 100 ] || fail "the game played no 100 frames after the box"
quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""
[ "$(grep -c 'MSGBOX_OnInit' "$work/kelmar.log")" = 1 ] || fail "not exactly one message box"
echo "PASS: one box, then $(wc -l <live.jsonl) frames"
