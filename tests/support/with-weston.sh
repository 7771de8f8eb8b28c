#!/usr/bin/env bash
# Runs a command as a client of a private weston (its X11 backend on the X server in
# $DISPLAY, the pixman renderer: no GPU; --debug, so that weston-screenshooter works),
# with WAYLAND_DISPLAY and XDG_RUNTIME_DIR set for it. Run it under with-xvfb.sh.
# Usage: with-weston.sh [--scale N] COMMAND ARGS...
set -u
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
scale=1
if [ "${1:-}" = "--scale" ]; then scale=$2; shift 2; fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'kill ${weston:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$runtime"' EXIT
read -r screenW screenH < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
export XDG_RUNTIME_DIR=$runtime
socket=kelmar-$$
weston --backend=x11-backend.so --use-pixman --debug --socket="$socket" --scale="$scale" \
  --width=$((screenW / scale)) --height=$((screenH / scale)) >"$runtime/weston.log" 2>&1 &
weston=$!
if ! wait_while_running "$weston" 400 test -S "$runtime/$socket"; then
  echo "with-weston: weston did not start" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY=$socket
# In a sanitized build: the Wayland client's libraries (SDL's Wayland driver, libwayland,
# libdecor's frame plugin with cairo and pango, unloaded before the report so that no
# suppression can name them) keep allocations past their end; leaks are looked for on X11.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
