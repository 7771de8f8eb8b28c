#!/usr/bin/env bash
# Takes the X server away while the game starts: each run has an Xvfb of its
# own, killed at one moment of the game's first second (most of them inside
# its start-up, where SDL connects, makes the window for the picture and shows
# it), four runs side by side, each server killed with SIGKILL. Each run has
# its own network and mount namespaces, with a folder of X sockets of its own:
# a game still starting when its server went could otherwise reach the next
# server given the same display number (another run's, another test's), and
# play on there. Whenever the server goes, the game must end by
# itself: no crash, no hang, no exit from inside Xlib. Either it never reached
# the server (it reports that it has no display) or it says the one line that
# the connection was lost; the status is 1 either way, and the demo and the
# trace are complete: the demo's first line, and when frames ran, its length
# as its last line with the trace's last line that frame's.
# Usage: startup_display_loss.sh KELMAR ARTIFACTS
set -u
moments=(0 0.01 0.02 0.03 0.04 0.05 0.06 0.07 0.08 0.1 0.12 0.15 0.2 0.25 0.3 0.4 0.5 0.6 0.8 1)
side_by_side=4

# forget_lock NUMBER PID: removes the lock file a killed server left, unless another server took it.
forget_lock() {
  [ -e "/tmp/.X$1-lock" ] && [ "$(tr -d ' \n' <"/tmp/.X$1-lock")" = "$2" ] && rm -f "/tmp/.X$1-lock"
  return 0
}

# run_once N MOMENT: one game on a server of its own; writes the verdict to run-N/verdict.
run_once() {
  local dir=$work/run-$1 moment=$2 xpid pid status verdict="" frames last lines number
  mkdir "$dir"
  # Servers started side by side now and then fail to compile their keymap (they share its
  # cache): such a server is started again.
  for _ in 1 2 3; do
    Xvfb -screen 0 1024x768x24 -noreset -nolisten tcp -displayfd 3 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xpid=$!
    for _ in $(seq 1 600); do
      [ -s "$dir/display" ] && break
      kill -0 "$xpid" 2>/dev/null || break
      sleep 0.05
    done
    [ -s "$dir/display" ] && break
    kill -9 "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  done
  [ -s "$dir/display" ] || { echo "Xvfb did not start: $(tail -n3 "$dir/xvfb.log")" >"$dir/verdict"; return; }
  number=$(head -n1 "$dir/display")
  (cd "$dir" && DISPLAY=":$number" SDL_AUDIODRIVER=dummy exec "$kelmar" --window \
    --record demo.txt --trace trace.txt >kelmar.log 2>&1) &
  pid=$!
  sleep "$moment"
  kill -KILL "$xpid"
  wait "$xpid" 2>/dev/null
  # A generous cap: what is checked is that the game ends by itself, not how soon.
  for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "still running 30 s after the server's end" >"$dir/verdict"
    forget_lock "$number" "$xpid"
    return
  fi
  wait "$pid"
  status=$?
  forget_lock "$number" "$xpid"
  # LeakSanitizer's list of the suppressions it used is no output of the game, nor is what
  # Xlib says when a thread still reading a reply on the dead connection fails its assertion
  # (that abort ends the game as the loss does).
  sed '/^-----*$/,/^-----*$/d; /^kelmar: note: no data folder/d; /^\[xcb\] /d; /: _XRead: Assertion /d' \
    "$dir/kelmar.log" >"$dir/said"
  lines=$(grep -c . "$dir/said")
  if [ "$status" -gt 128 ]; then
    verdict="killed by signal $((status - 128))"
  elif [ "$status" != 1 ]; then
    verdict="exit status $status, not 1"
  elif grep -q 'Sanitizer\|runtime error' "$dir/said"; then
    verdict="a sanitizer report"
  elif grep -q '^XIO\|^X connection to' "$dir/said"; then
    verdict="ended through Xlib's own exit"
  elif grep -q 'the connection to the X server was lost' "$dir/said"; then
    [ "$lines" = 1 ] || verdict="$lines lines of output with the loss, not one"
  elif ! grep -q 'DirectDrawCreate' "$dir/said"; then
    verdict="neither the loss nor the missing display said"
  fi
  if [ -z "$verdict" ]; then
    head -n1 "$dir/demo.txt" | grep -q '^# kelmar ' || verdict="the demo lacks its first line"
  fi
  if [ -z "$verdict" ] && [ "$(wc -l <"$dir/demo.txt")" -gt 1 ]; then
    frames=$(tail -n1 "$dir/demo.txt" | cut -d' ' -f1)
    last=$(tail -n1 "$dir/trace.txt" | sed -n 's/^{"f":\([0-9]*\),.*}$/\1/p')
    [ "$last" = "$frames" ] || verdict="the trace ends with frame '$last', the demo with '$frames'"
  fi
  echo "${verdict:-ok}" >"$dir/verdict"
}

# Inside a run's namespaces (the script started again by unshare).
if [ "${1:-}" = --run ]; then
  kelmar=$2 work=$3
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix || exit 1
  run_once "$4" "$5"
  exit 0
fi

kelmar=$(realpath "$1") artifacts=$(realpath -m "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$artifacts"
mkdir -p /tmp/.X11-unix
if ! unshare --mount --net true 2>/dev/null; then
  echo "SKIP: no namespaces of its own can be had here (unshare --mount --net), so runs are not kept apart"
  exit 77
fi
n=0
for moment in "${moments[@]}"; do
  for _ in 1 2; do
    n=$((n + 1))
    unshare --mount --net bash "$0" --run "$kelmar" "$work" "$n" "$moment" &
    echo "$moment s" >"$work/moment-$n"
    if ((n % side_by_side == 0)); then wait; fi
  done
done
wait

failed=0
ended_by_loss=0
for ((i = 1; i <= n; i++)); do
  verdict=$(cat "$work/run-$i/verdict" 2>/dev/null || echo "no verdict")
  # How each run ended, for the log.
  how=$verdict
  if [ "$verdict" = ok ]; then
    how="no display"
    grep -q 'the connection to the X server was lost' "$work/run-$i/said" && how="lost, one line"
  fi
  echo "killed at $(cat "$work/moment-$i"): $how"
  if [ "$verdict" != ok ]; then
    echo "FAIL: server killed at $(cat "$work/moment-$i"): $verdict" >&2
    mkdir -p "$artifacts/run-$i"
    cp "$work/run-$i"/*.txt "$work/run-$i"/*.log "$artifacts/run-$i"/ 2>/dev/null
    sed 's/^/    /' "$work/run-$i/kelmar.log" >&2
    failed=$((failed + 1))
  elif grep -q 'the connection to the X server was lost' "$work/run-$i/said"; then
    ended_by_loss=$((ended_by_loss + 1))
  fi
done
[ "$failed" = 0 ] || { echo "$failed of $n runs failed; kept in $artifacts" >&2; exit 1; }
# Runs that all missed the game's connection test nothing.
[ "$ended_by_loss" -gt 0 ] || { echo "FAIL: no run lost its connection (all ended before it)" >&2; exit 1; }
echo "PASS ($n runs, $ended_by_loss of them lost the server after connecting)"
