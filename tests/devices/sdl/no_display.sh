#!/usr/bin/env bash
# Runs the real game with no display at all: it must report the failed step
# on standard error, with the caption, and exit with status 1 (a failed start).
# Usage: no_display.sh KELMAR
set -u
kelmar=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cd "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$kelmar" >"$work/out.log" 2>"$work/err.log" </dev/null
status=$?
fail() { echo "FAIL: $*" >&2; echo "--- standard error ---" >&2; cat "$work/err.log" >&2; exit 1; }
[ "$status" = 1 ] || fail "exit status $status, not 1"
# The display's own step is reported first, then the entry routine's.
first=$(grep -n -m1 -F 'Kelmar: Программа прервана' "$work/err.log" | cut -d: -f1)
[ -n "$first" ] || fail "no report captioned Kelmar"
next=$(sed -n "$((first + 1))p" "$work/err.log")
[ "$next" = "Ошибка в DirectDrawCreate" ] || fail "the first report names '$next', not DirectDrawCreate"
grep -q -x -F 'Ошибка в InitDirectDraw' "$work/err.log" || fail "no report of InitDirectDraw"
echo "PASS"
