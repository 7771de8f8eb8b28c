#!/usr/bin/env bash
# Runs a command against a private Xvfb server, by default of exactly
# 1024x768x24 (so a full-screen window covers the whole X screen without a
# window manager).
# Usage: with-xvfb.sh [--screen WIDTHxHEIGHT] [--wm] COMMAND ARGS...   (--wm also starts openbox)
set -u
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
geometry=1024x768
if [ "${1:-}" = "--screen" ]; then geometry=$2; shift 2; fi
wm=0
if [ "${1:-}" = "--wm" ]; then wm=1; shift; fi
dir=$(mktemp -d)
trap 'kill ${wmpid:-} ${xpid:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
# -noreset: short-lived clients must not make the server reset under the program.
Xvfb -screen 0 "${geometry}x24" -noreset -nolisten tcp -displayfd 3 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xpid=$!
if ! wait_while_running "$xpid" 600 test -s "$dir/display"; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
# For a test that takes the server away under the program.
export KELMAR_XVFB_PID=$xpid
if [ "$wm" = 1 ]; then
  openbox >"$dir/wm.log" 2>&1 &
  wmpid=$!
  sleep 0.5
fi
"$@"
