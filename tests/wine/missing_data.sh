#!/usr/bin/env bash
# The Windows game started from another folder with what it needs not beside it, on
# the X display in $DISPLAY; Wine's trace of its message boxes shows a box's text:
# - kelmar.exe alone, as Explorer runs it from a zip opened without unpacking it:
#   a message box captioned Kelmar says SDL2.dll is missing where and asks for the
#   whole zip to be unpacked, standard error says so too, and once the box is
#   closed the program ends with exit status 1;
# - kelmar.exe and SDL2.dll without data: the note goes to standard error and,
#   once, into a message box that names both folders; once the box is closed the
#   game plays on in its window and ends with Esc and exit status 0.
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
cp kelmar-*-windows-x64/kelmar.exe alone/
cd start || exit 1

# find_box PID: prints the id of the visible window captioned Kelmar once it is there.
find_box() {
  local box
  for _ in $(seq 1 600); do
    box=$(xdotool search --onlyvisible --name '^Kelmar$' 2>/dev/null | head -n1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Wine's trace doubles each backslash.
traced() { printf 'Z:%s\\%s' "${work//\//\\}" "$1" | sed 's/\\/\\\\/g'; }

KELMAR_WINEDEBUG=trace+msgbox "$wine_run" "$work/alone/kelmar.exe" >"$work/alone.log" 2>&1 &
pid=$!
box=$(find_box "$pid") || fail "without SDL2.dll: no message box captioned Kelmar"
shown=$(grep -m1 'MSGBOX_OnInit' "$work/alone.log")
for text in "SDL2.dll is not beside kelmar.exe" "$(traced alone)" "Unpack the whole zip"; do
  [[ $shown == *"$text"* ]] || fail "without SDL2.dll the box does not say '$text': $shown"
done
grep -qxF "kelmar: SDL2.dll is not beside the program in Z:${work//\//\\}\\alone, so the game cannot start" "$work/alone.log" \
  || fail "without SDL2.dll: no note on standard error"
xdotool windowfocus "$box" key Return
expect_clean_exit "$pid" 1 || fail "without SDL2.dll the program did not end with status 1 after the box"
pid=""

cp "$work"/kelmar-*-windows-x64/SDL2.dll "$work/alone/"
KELMAR_WINEDEBUG=trace+msgbox "$wine_run" "$work/alone/kelmar.exe" --trace live.jsonl >"$work/kelmar.log" 2>&1 &
pid=$!
box=$(find_box "$pid") || fail "without data: no message box captioned Kelmar"
[ -e live.jsonl ] && [ "$(wc -l <live.jsonl)" -gt 0 ] && fail "the game ran frames before the box was closed"
grep -qxF "kelmar: note: no data folder in Z:${work//\//\\}\\start, so nothing is drawn from sprite sheets" "$work/kelmar.log" \
  || fail "no note on standard error"
shown=$(grep -m1 'MSGBOX_OnInit' "$work/kelmar.log")
for text in "$(traced start)" "$(traced alone)" "Unpack the whole zip"; do
  [[ $shown == *"$text"* ]] || fail "the box does not say '$text': $shown"
done
xdotool windowfocus "$box" key Return
wait_for_game_window "$pid" >/dev/null || fail "no game window after the box"
wait_for_frames "$pid" live.jsonl 100 || fail "the game played no 100 frames after the box"
quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""
[ "$(grep -c 'MSGBOX_OnInit' "$work/kelmar.log")" = 1 ] || fail "not exactly one message box"
echo "PASS: without SDL2.dll one box and status 1; without data one box, then $(wc -l <live.jsonl) frames"
