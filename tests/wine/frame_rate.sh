#!/usr/bin/env bash
# The frame rate of the Windows zip's game under Wine, as a player without a GPU
# gets it (SDL's default renderer, Mesa's software GL under Wine), beside the
# native game's in the same run: both play the same 200-frame demo in their
# window on the X display in $DISPLAY and record when each frame was presented
# (--frame-stats). The rates are reported, not judged (the machine is shared);
# the check is that both played the whole demo and ended cleanly.
# Usage: frame_rate.sh WINE_KELMAR NATIVE_KELMAR DATA VERSION
set -u
wine_kelmar=$(realpath "$1") native=$(realpath "$2") data=$(realpath "$3") version=$4
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
fail() { echo "FAIL: $*" >&2; [ -s "$work/kelmar.log" ] && cat "$work/kelmar.log" >&2; exit 1; }
cd "$work" || exit 1
ln -s "$data" data
frames=200
printf '# kelmar %s demo\n1 CTRL LEFT\n70 SPACE RIGHT\n140 SHIFT\n%d ESC\n' "$version" "$frames" >demo.txt

# fps STATS: frames a second between the 50th presented frame and the last.
fps() {
  awk '!/^#/ { n++; if (n == 50) t0 = $1; t1 = $1 } END { if (n > 60) printf "%.1f", (n - 50) / ((t1 - t0) / 1e9) }' "$1"
}
for game in "$wine_kelmar" "$native"; do
  "$game" --playback demo.txt --frame-stats stats.txt >kelmar.log 2>&1 &
  pid=$!
  wait_for_game_window "$pid" >/dev/null || fail "$game: no game window"
  expect_clean_exit "$pid" || fail "$game did not play the demo to its end"
  pid=""
  [ "$(grep -vc '^#' stats.txt)" -ge "$frames" ] || fail "$game presented $(grep -vc '^#' stats.txt) frames of $frames"
  rates+=("$(fps stats.txt)")
done
echo "PASS: frames a second, the Windows zip's game under Wine ${rates[0]}, the native game ${rates[1]} (same run, same demo)"
