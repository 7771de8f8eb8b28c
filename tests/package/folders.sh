#!/usr/bin/env bash
# The launcher of the unpacked package with no display (the game then reports
# its failed start and ends with status 1): where it makes the per-user folder,
# how it keeps the data link, that paths from the environment stay paths, and
# that it refuses to run where it cannot do that safely.
# Usage: folders.sh WORK
set -u
root=$1/root args=()
sheets=$(readlink -f "$root/usr/share/games/kelmar/data")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; [ -s "$tmp/err.log" ] && sed 's/^/  | /' "$tmp/err.log" >&2; failures=$((failures + 1)); }

# run CASE EXPECTED-STATUS [VAR=VALUE...]: the launcher from a fresh folder
# $tmp/CASE/here, HOME $tmp/CASE/home unless given, no display, with the
# arguments in args (empty unless given).
run() {
  local name=$1 expected=$2
  shift 2
  mkdir -p "$tmp/$name/here" "$tmp/$name/home"
  (cd "$tmp/$name/here" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME \
     HOME="$tmp/$name/home" SDL_AUDIODRIVER=dummy "$@" timeout 60 "${launcher:-$root/usr/games/kelmar}" \
     "${args[@]}" </dev/null >"$tmp/out.log" 2>"$tmp/err.log")
  local status=$?
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected"
  [ -z "$(ls -A "$tmp/$name/here")" ] || fail "$name: files written into the starting folder: $(ls -A "$tmp/$name/here")"
}
linked() { [ "$(readlink "$1/data")" = "$sheets" ] || fail "$1/data is not a link to $sheets: $(ls -l "$1" 2>&1)"; }

run plain 1
linked "$tmp/plain/home/.local/share/kelmar"
grep -q 'Ошибка в' "$tmp/err.log" || fail "plain: the game did not run (no report of its failed start)"

# The launcher's arguments reach the game.
args=(--version)
run version 0
[ "$(cat "$tmp/out.log")" = "kelmar $(dpkg-deb -f "$1/kelmar.deb" Version)" ] || fail "version: --version printed $(cat "$tmp/out.log")"
args=("--no such option")
run badoption 2
grep -q -- '--no such option' "$tmp/err.log" || fail "badoption: the option did not reach the game as one argument"
args=()

# Quotes, spaces, a command substitution and a leading dash stay part of the path.
odd='/x y/$(touch pwned)/`touch pwned`/;touch pwned;/-n'
run odd 1 XDG_DATA_HOME="$tmp/odd$odd"
linked "$tmp/odd$odd/kelmar"
[ -z "$(find "$tmp" -name pwned -type f)" ] || fail "odd: a command in XDG_DATA_HOME ran"

# A relative XDG_DATA_HOME is ignored.
run relative 1 XDG_DATA_HOME=relative
linked "$tmp/relative/home/.local/share/kelmar"

# A link left pointing elsewhere (an older install) follows the installed sheets.
mkdir -p "$tmp/stale/home/.local/share/kelmar"
ln -s /nonexistent/data "$tmp/stale/home/.local/share/kelmar/data"
run stale 1
linked "$tmp/stale/home/.local/share/kelmar"

# A folder of the player's own named data is left as it is.
mkdir -p "$tmp/own/home/.local/share/kelmar/data"
echo mine >"$tmp/own/home/.local/share/kelmar/data/note"
run own 1
[ -d "$tmp/own/home/.local/share/kelmar/data" ] && [ ! -L "$tmp/own/home/.local/share/kelmar/data" ] \
  && [ "$(ls "$tmp/own/home/.local/share/kelmar/data")" = note ] || fail "own: the player's data folder was changed"

# No usable HOME: refused, nothing made.
run nohome 1 HOME=
run relativehome 1 HOME=home
[ -z "$(find "$tmp/nohome" "$tmp/relativehome" -name kelmar)" ] || fail "a folder was made without a usable HOME"
grep -q 'HOME' "$tmp/err.log" || fail "relativehome: the refusal does not name HOME"

# Started through a link from elsewhere, it still finds the game.
mkdir -p "$tmp/bin"
ln -s "$root/usr/games/kelmar" "$tmp/bin/kelmar"
launcher=$tmp/bin/kelmar run throughlink 1
linked "$tmp/throughlink/home/.local/share/kelmar"

# A copy with no game beside it says so.
cp "$root/usr/games/kelmar" "$tmp/bin/lonely"
launcher=$tmp/bin/lonely run lonely 1
grep -q 'not installed' "$tmp/err.log" || fail "lonely: no message that the game is missing"

# Anything else named data is the player's too: refused, left as it is, in a message of the game's.
mkdir -p "$tmp/inway/home/.local/share/kelmar"
echo mine >"$tmp/inway/home/.local/share/kelmar/data"
run inway 1
[ "$(cat "$tmp/inway/home/.local/share/kelmar/data")" = mine ] || fail "inway: the player's file named data was changed"
grep -q '^kelmar: .*data is in the way' "$tmp/err.log" || fail "inway: no message of the launcher's"
# Every message of the launcher's says whose it is.
run unmakeable 1 XDG_DATA_HOME=/proc/kelmar-none
grep -qx 'kelmar: cannot make the folder /proc/kelmar-none/kelmar: .*' "$tmp/err.log" \
  || fail "unmakeable: the message is $(cat "$tmp/err.log")"

# File names are the player's: taken from the folder the command was typed in, not the game's.
here=$tmp/names/here home=$tmp/names/home
mkdir -p "$here/sub" "$home"
printf '1 LEFT\n2 ESC\n' >"$here/sub/run.txt"
player() {
  (cd "$here/sub" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME HOME="$home" \
     SDL_AUDIODRIVER=dummy timeout 60 "$@" </dev/null >"$tmp/out.log" 2>"$tmp/err.log")
}
player "$root/usr/games/kelmar" --playback run.txt --record demo.txt
[ $? = 1 ] && grep -q 'Ошибка в' "$tmp/err.log" || fail "names: the game did not start with the player's demo"
[ -f "$here/sub/demo.txt" ] || fail "names: --record demo.txt did not write into the folder it was typed in"
[ -e "$home/.local/share/kelmar/demo.txt" ] && fail "names: --record demo.txt wrote into the game's folder"
player "$root/usr/games/kelmar" --playback missing.txt
[ $? = 2 ] && grep -qx "kelmar: cannot read the input script $here/sub/missing.txt: No such file or directory" "$tmp/err.log" \
  || fail "names: a missing demo is not reported with the path tried and why"
# The installed replay tool too, and it finds the installed sheets where there is no data folder.
player "$root/usr/games/kelmar-replay" --frames 3 --input run.txt --trace trace.jsonl
[ $? = 0 ] || fail "names: kelmar-replay failed"
[ "$(wc -l <"$here/sub/trace.jsonl" 2>/dev/null)" = 3 ] || fail "names: kelmar-replay wrote no trace.jsonl where it was started"
grep -q 'no data folder' "$tmp/err.log" && fail "names: the installed kelmar-replay found no sheets"
cmp "$here/sub/trace.jsonl" <(cd "$1" && mkdir -p replay && cd replay && ln -sfn "$sheets" data \
  && "$root/usr/lib/games/kelmar/kelmar-replay" --frames 3 --input "$here/sub/run.txt" --trace -) \
  || fail "names: the installed kelmar-replay's trace is not the one with the sheets"

[ "$failures" = 0 ] && echo PASS
[ "$failures" = 0 ]
