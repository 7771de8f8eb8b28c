#!/usr/bin/env bash
# Plays the real game on native Wayland: as a client (SDL_VIDEODRIVER=wayland) of
# the weston that tests/support/with-weston.sh started (its X11 backend on the
# Xvfb server in $DISPLAY, the pixman renderer: no GPU), full screen or in a
# window; --scale N when weston was started so. Keys typed with
# xdotool on the X server reach the focused Wayland window. Holds Ctrl and Left
# until weston's own screenshot (weston-screenshooter) shows the ship at its
# left limit with shots above it, the stars, the health bar and the label
# where they belong, checks that the demo recorded the steering, ends the game
# with Esc and checks exit status 0 and that frames were shown. On failure
# the screenshots, weston's log and the game's output stay in ARTIFACTS.
# Usage: weston.sh KELMAR REPLAY CHECKER DATA ARTIFACTS [--window] [--scale 2]
set -u
kelmar=$(realpath "$1") replay=$(realpath "$2") checker=$(realpath "$3")
data=$(realpath "$4") artifacts=$(realpath -m "$5")
shift 5
options=() scale=1 windowed=0
while [ $# -gt 0 ]; do
  case $1 in
    --window) options+=(--window) windowed=1 ;;
    --scale) scale=$2; shift ;;
  esac
  shift
done
export SDL_AUDIODRIVER=dummy
source "$(dirname "${BASH_SOURCE[0]}")/../../support/game-window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../support/screen-check.sh"
# The ship's left limit, and where its shots fly (as tests/e2e/play.sh's Ctrl and Left).
shipX=-70 shotSheet=shot-01 shotX=12

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  cp "$work"/shot.png "$work"/check.log "$work"/kelmar.log "$work"/demo.txt "$artifacts/" 2>/dev/null
  cp "$XDG_RUNTIME_DIR/weston.log" "$artifacts/" 2>/dev/null
  echo "kept in $artifacts" >&2
  [ -s "$work/check.log" ] && { echo "--- check ---" >&2; cat "$work/check.log" >&2; }
  [ -s "$work/kelmar.log" ] && { echo "--- game output ---" >&2; cat "$work/kelmar.log" >&2; }
  exit 1
}
rm -rf "$artifacts"
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "no WAYLAND_DISPLAY: run under tests/support/with-weston.sh"
read -r screenW screenH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

cd "$work" || exit 1
ln -s "$data" data
checker_inputs "$replay" "$shotSheet" || fail "no sheets and replay picture for the checker"

LD_PRELOAD=$(wayland_preload "$kelmar") SDL_VIDEODRIVER=wayland "$kelmar" "${options[@]}" --record demo.txt --frame-stats stats.txt >kelmar.log 2>&1 &
pid=$!

# Weston's screenshot as a 1024 x 768 PPM of the game's picture: the area of the display's
# background colour, which must be the display's size at the output's real pixels.
screenshot() {
  rm -f wayland-screenshot-*.png
  weston-screenshooter >/dev/null 2>&1 || return 1
  mv wayland-screenshot-*.png shot.png 2>/dev/null || return 1
  # The bounding box of the background's pixels (a black frame around the picture first, so
  # that the box is taken against black whatever lies in the corners).
  # Weston's panel (32 pixels a scale step, at the top) is dark too: left out beside a window.
  local panel=()
  [ "$windowed" = 1 ] && panel=(-fill black -draw "rectangle 0,0 $screenW,$((32 * scale - 1))")
  box=$(convert shot.png -alpha off -fuzz 0.4% -fill white -opaque 'rgb(8,12,8)' -fill black +opaque white \
        "${panel[@]}" -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
  local size=${box%%+*} at=${box#*+}
  local x=$((${at%%+*} - 1)) y=$((${at#*+} - 1))
  box=${size}+$x+$y
  [ "$size" = $((1024 * scale))x$((768 * scale)) ] || return 2
  convert shot.png -alpha off -crop "$box" +repage -depth 8 crop.ppm || return 1
  if [ "$scale" != 1 ]; then
    # At the output's real pixels each of the display's pixels is a whole block of scale x scale
    # (a picture the desktop scaled up itself would be smoothed at every edge).
    convert crop.ppm -sample "$((100 / scale))%" small.ppm && convert small.ppm -sample "$((100 * scale))%" blocks.ppm \
      || return 1
    local blurred
    blurred=$(compare -metric AE crop.ppm blocks.ppm null: 2>&1)
    [ "$blurred" = 0 ] || { sharp="$blurred pixels off the blocks"; return 3; }
    mv small.ppm crop.ppm
  fi
  mv crop.ppm picture.ppm
}

for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || fail "the game ended before it showed its picture"
  screenshot && break
  sleep 0.1
done
[ -s picture.ppm ] || fail "weston never showed the game's picture at $((1024 * scale))x$((768 * scale)) (last area: ${box:-none}${sharp:+; $sharp})"
echo "the game's picture in weston's screenshot at $box"

# Keys go to the window that has the X focus: weston's.
output=$(xdotool search --name Weston 2>/dev/null | head -n1)
[ -n "$output" ] && xdotool windowfocus "$output" 2>/dev/null
xdotool keydown ctrl keydown Left || fail "xdotool keydown failed"
started=$SECONDS passed=0
while [ $((SECONDS - started)) -lt 40 ]; do
  if screenshot; then
    "$checker" - picture.ppm sheets reference.ppm "$shipX" "$shotSheet" "$shotX" >check.log 2>&1
    status=$?
    [ "$status" = 0 ] && { passed=1; break; }
    case $status in 3 | 4) ;; *) fail "weston's screenshot does not show what belongs where" ;; esac
  fi
  sleep 0.3
done
xdotool keyup Left keyup ctrl
[ "$passed" = 1 ] || fail "weston's screenshot never showed the ship at x $shipX with its shots within 40 s"
sed 's/^screen.bmp shows/weston shows/' check.log

quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""
# The demo's lines: the frame from which what is held changes, then the keys held. From x 412
# to its limit -70 at 5 pixels a frame the ship needs 96 frames of Left.
left=$(awk '!/^#/ && NF { if (held) n += $1 - from; from = $1; held = / LEFT/ } END { print n + 0 }' demo.txt)
[ "$left" -ge 96 ] || fail "the demo holds Left for $left frames, fewer than the 96 that bring the ship to its limit"
# Frames presented, and shown (SDL took them) by the last present.
read -r presented shown < <(awk '!/^#/ { n++; s = $3 } END { print n + 0, s + 0 }' stats.txt)
[ "$shown" -ge 100 ] && [ $((shown * 10)) -ge $((presented * 9)) ] \
  || fail "$shown of $presented frames presented were shown"
echo "passed: $shown of $presented frames shown; Left held for $left frames of the demo"
