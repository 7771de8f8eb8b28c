#!/usr/bin/env bash
# The Windows game under Wine with no audio driver asked for: Wine's sound output
# cannot open on a machine without a sound device, and the game plays on silently
# (frames go by in its window) instead of stopping at its sound step, then ends
# with Esc and exit status 0.
# Usage: no_audio.sh KELMAR DATA
set -u
kelmar=$(realpath "$1") data=$(realpath "$2")
unset SDL_AUDIODRIVER
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
fail() { echo "FAIL: $*" >&2; [ -s "$work/kelmar.log" ] && cat "$work/kelmar.log" >&2; exit 1; }
cd "$work" || exit 1
ln -s "$data" data

"$kelmar" --trace live.jsonl >kelmar.log 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no game window"
wait_for_frames "$pid" live.jsonl 100 || fail "the game played no 100 frames"
quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""
echo "PASS: $(wc -l <live.jsonl) frames played without sound"
