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

# wait_for_frames PID TRACE COUNT: waits while the game runs, for at most 30 s, until its trace
# file TRACE holds more than COUNT lines (one a frame); fails when it does not.
wait_for_frames() {
  local pid=$1 trace=$2 count=$3
  for _ in $(seq 1 300); do
    [ "$(wc -l <"$trace" 2>/dev/null || echo 0)" -gt "$count" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(wc -l <"$trace" 2>/dev/null || echo 0)" -gt "$count" ]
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

# expect_clean_exit PID [STATUS]: waits for the game (a child of this shell) to end; fails with
# the reason when it still runs after 30 s or ends with another exit status than STATUS (0).
expect_clean_exit() {
  local pid=$1 expected=${2:-0} status
  wait_for_game_end "$pid" || { echo "the game did not end within 30 s" >&2; return 1; }
  wait "$pid"
  status=$?
  [ "$status" = "$expected" ] || { echo "exit status $status, not $expected" >&2; return 1; }
}

# quit_with_esc PID: holds Esc until the game has ended, as expect_clean_exit checks it.
quit_with_esc() {
  local status
  xdotool keydown Escape
  expect_clean_exit "$1"
  status=$?
  xdotool keyup Escape
  return "$status"
}

# game_scratch_folder: makes $work, a new folder for the game's files, and sets pid="" for
# the game started there; when the script ends, every key the scripts press is let go, the
# game is killed if it still runs, and the folder is removed.
game_scratch_folder() {
  work=$(mktemp -d)
  pid=""
  trap 'xdotool keyup Left Right Up Down ctrl shift space F12 Escape 2>/dev/null
        [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
        rm -rf "$work"' EXIT
}

# fail_keeping MESSAGE PATTERN...: reports MESSAGE, copies the files of $work that match the
# patterns into a new $artifacts, shows the logs among them, and ends the script with status 1.
fail_keeping() {
  local message=$1 pattern file
  shift
  echo "FAIL: $message" >&2
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  for pattern in "$@"; do
    for file in "$work"/$pattern; do [ -e "$file" ] && cp "$file" "$artifacts"/; done
  done
  echo "kept in $artifacts" >&2
  for file in "$artifacts"/*.log; do
    [ -s "$file" ] && { echo "--- $(basename "$file") ---" >&2; cat "$file" >&2; }
  done
  exit 1
}
