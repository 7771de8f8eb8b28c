# Sourced by the window-mode test scripts, beside game-window.sh. They set $window (the game's
# window), $checker (the letterbox checker), $background (its RGB) and define fail MESSAGE.

# window_size: the size of $window as WIDTHxHEIGHT (empty while it cannot be read).
window_size() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p'; }

# wait_size SIZE WHAT: waits until $window has SIZE (WIDTHxHEIGHT); fails naming WHAT.
wait_size() {
  for _ in $(seq 1 600); do [ "$(window_size)" = "$1" ] && return 0; sleep 0.05; done
  fail "$2: the window is $(window_size), not $1"
}

# check_picture NAME: a picture of $window, NAME.png, shows the background in a centred 4:3
# area with black bars around it; fails when it never does.
check_picture() {
  local ok=0
  for _ in $(seq 1 120); do
    import -window "$window" "$1.png" 2>/dev/null && convert "$1.png" -depth 8 "$1.ppm" \
      && "$checker" "$1.ppm" $background 4 >"$1.log" 2>&1 && { ok=1; break; }
    sleep 0.25
  done
  [ "$ok" = 1 ] || fail "$1: the window does not show the display letterboxed ($(cat "$1.log"))"
}

# alt_enter: presses Alt+Enter, the switch between a window and full screen.
alt_enter() { xdotool key --clearmodifiers alt+Return; }
