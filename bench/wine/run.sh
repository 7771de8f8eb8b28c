#!/usr/bin/env bash
# The Windows build's frame rate under Wine: the zip's kelmar.exe, unpacked into
# a scratch folder, plays full screen on a private 1024x768 Xvfb screen for
# SECONDS with SDL's default hints, then Esc; its --frame-stats give the frames a
# second after the first 2 s, beside the game's own rate (100). With
# SDL_FRAMEBUFFER_ACCELERATION=1 as well (the texture route first, which must
# give way to the window surface when it cannot keep pace).
# Usage: bench/wine/run.sh [ZIP] [SECONDS]   (default build-windows/kelmar-*-windows-x64.zip, 15;
#   made by tools/windows.sh; without one nothing is measured)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
zip=${1:-$(ls "$here"/build-windows/kelmar-*-windows-x64.zip 2>/dev/null | head -n1)}
seconds=${2:-15}
[ -n "$zip" ] && [ -f "$zip" ] || { echo "no Windows zip: bash tools/windows.sh makes one" >&2; exit 0; }
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "no $wine" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unzip -q "$zip" -d "$dir/game" || exit 1
game=$(dirname "$(find "$dir/game" -name kelmar.exe | head -n1)")
export WINEPREFIX=${WINEPREFIX:-$here/build-windows/wineprefix} WINEDEBUG=-all SDL_AUDIODRIVER=dummy

cat >"$dir/play.sh" <<'PLAY'
set -u
cd "$1"
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
"$WINE" kelmar.exe --frame-stats stats.txt >game.log 2>&1 &
pid=$!
sleep "$2"
xdotool keydown Escape
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
xdotool keyup Escape
wait "$pid"
PLAY

printf '\nThe Windows zip under Wine, full screen at 1024x768, %s s a run\n' "$seconds"
echo "| figure | value | peer or bound | ratio | goal | met |"
for accel in "" 1; do
  rm -f "$game/stats.txt"
  WINE=$wine SDL_FRAMEBUFFER_ACCELERATION=$accel PATH=$(dirname "$wine"):$PATH \
    bash "$here/tests/support/with-xvfb.sh" bash "$dir/play.sh" "$game" "$seconds" >/dev/null 2>&1
  fps=$(awk '!/^#/ { n++; b[n] = $1 }
    END { for (i = 1; i <= n && b[i] - b[1] < 2e9; i++) ; if (n - i < 10) { print -1; exit }
          printf "%.2f\n", (n - i) / ((b[n] - b[i]) / 1e9) }' "$game/stats.txt" 2>/dev/null)
  fps=${fps:--1}
  what="Wine: frames a second, SDL's default hints"
  [ -n "$accel" ] && what="Wine: frames a second, SDL_FRAMEBUFFER_ACCELERATION=1 (texture first)"
  awk -v what="$what" -v fps="$fps" -v goal="${accel:+none}" 'BEGIN {
    if (fps < 0) { printf "| %s | none | 100 fps | | | MISSED |\n", what; exit }
    r = fps / 100
    if (goal == "none") printf "| %s | %.2f fps | 100 fps | %.3f |  |  |\n", what, fps, r
    else printf "| %s | %.2f fps | 100 fps | %.3f | >= 0.990 | %s |\n", what, fps, r, (r >= 0.99 ? "met" : "MISSED")
  }'
done
