# Sourced by the real-window test scripts: waits for the game's window and for its end.
# wait_for_game_window PID: prints the id of the game's visible window once it
# appears; fails if the game ends first or no window shows within 60 s.
wait_for_game_window() {
  local pid=$1 window
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before its window appeared" >&2; return 1; }
    window=$(xdotool search --onlyvisible --name '^game$' 2>/dev/null | head -n1)
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  echo "no window named game within 60 s" >&2
  return 1
}

# wait_for_game_end PID: waits until the game has ended; fails if it still runs after 30 s.
wait_for_game_end() {
  local pid=$1
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2>/dev/null
}
