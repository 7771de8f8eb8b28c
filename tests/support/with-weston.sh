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
# A sanitized client: the Wayland client's libraries (SDL's Wayland driver, libwayland, libdecor
# with its frame plugin, which draws through cairo, pango and fontconfig's default configuration,
# and Mesa's EGL) keep allocations past their end. SDL and libdecor unload what they loaded before
# the leak report, so that nothing could name them in it: wayland_preload gives what LD_PRELOAD
# keeps loaded in a sanitized program (its sanitizer's runtime first), and the report leaves out
# what those libraries alone keep. A leak of the program's own still fails.
wayland_preload() {   # PROGRAM: the libraries to preload, nothing when it is not sanitized
  local asan lib dir
  asan=$(ldd "$1" 2>/dev/null | awk '/libasan\.so/ { print $3; exit }')
  [ -n "$asan" ] || return 0
  local list=$asan
  for lib in libdecor-0.so.0 libwayland-client.so.0 libwayland-egl.so.1 libwayland-cursor.so.0 \
             libxkbcommon.so.0 libEGL_mesa.so.0; do
    lib=$(/sbin/ldconfig -p | awk -v name="$lib" '$1 == name { print $NF; exit }')
    [ -n "$lib" ] && list="$list $lib"
  done
  dir=$(dirname "$asan")
  for lib in "$dir/libdecor/plugins-1/libdecor-cairo.so" "$dir/dri/swrast_dri.so"; do
    [ -f "$lib" ] && list="$list $lib"
  done
  echo "$list"
}
export -f wayland_preload
printf '%s\n' leak:libSDL2-2.0.so leak:libdecor leak:libwayland leak:libEGL_mesa.so leak:swrast_dri.so \
  leak:libcairo.so leak:libpango leak:libfontconfig.so >"$runtime/wayland.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$runtime/wayland.supp"
LD_PRELOAD=$(wayland_preload "$1") "$@"
