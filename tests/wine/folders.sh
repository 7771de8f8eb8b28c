#!/usr/bin/env bash
# Where the Windows game keeps its files, under Wine with no display (the game
# reports that and ends, a demo's first line already written): started in a
# folder it may write, the demo lands there; started in one it may not (made
# immutable, as Program Files is to a player), in %LOCALAPPDATA%\Kelmar. The
# game is the one of the unpacked zip. Exit status 77 where no folder can be
# made read-only here.
# Usage: folders.sh WINE_RUN ZIP VERSION
set -u
wine_run=$(realpath "$1") zip=$(realpath "$2") version=$3
unset DISPLAY WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'chattr -i "$work/locked" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && unzip -q "$zip") || fail "cannot unpack $zip"
game=$(ls -d "$work"/kelmar-*-windows-x64)/kelmar.exe
mkdir "$work/open" "$work/locked"
chattr +i "$work/locked" 2>/dev/null || { echo "no immutable folders here: skipped"; exit 77; }
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not set"
local_app="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Kelmar"
rm -rf "$local_app"

for folder in open locked; do
  (cd "$work/$folder" && "$wine_run" "$game" --record demo.txt >"$work/$folder.log" 2>&1)
  case $folder in
    open) demo=$work/open/demo.txt ;;
    locked) demo=$local_app/demo.txt ;;
  esac
  [ -f "$demo" ] || fail "started in the $folder folder, the game wrote no $demo: $(cat "$work/$folder.log")"
  [ "$(head -n1 "$demo")" = "# kelmar $version demo" ] || fail "$demo begins '$(head -n1 "$demo")'"
done
[ -e "$work/locked/demo.txt" ] && fail "the locked folder got a demo"
echo PASS
