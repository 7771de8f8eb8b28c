#!/usr/bin/env bash
# The Windows programs in folders and with files named outside the system's code
# page, under Wine in a Russian and an American locale (ANSI code pages 1251 and
# 1252), as the zip has them (their manifest makes the code page UTF-8) and as a
# system that ignores that setting runs them (a copy whose setting is spoilt):
# - kelmar-replay.exe unpacked into "с пробелом д" and into "Ελλάδα café 日本" and
#   started from "старт ελ é" writes the trace and the pictures named on its
#   command line there, equal to the native replay's (sheets and fonts read from
#   the folder beside it); its messages name files byte for byte as given; the
#   same from a folder deeper than MAX_PATH;
# - the game unpacked into "с пробелом д" and started from "старт ελ é" on the X
#   display in $DISPLAY plays with its sprites (F12's screen.bmp equals the native
#   replay's picture of its demo at that frame, but for the frame-rate label) and
#   writes screen.bmp and its demo into the folder it was started from, as --help
#   says;
# - two names of one file that does not exist yet (case, .\, /, an 8.3 name) are
#   refused as one file.
# On failure the files stay in ARTIFACTS.
# Usage: names.sh WINE_RUN ZIP NATIVE_REPLAY DATA ARTIFACTS VERSION
set -u
wine_run=$(realpath "$1") zip=$(realpath "$2") native=$(realpath "$3") data=$(realpath "$4")
artifacts=$(realpath -m "$5") version=$6
export SDL_AUDIODRIVER=dummy
fullSize=$((54 + 2048 * 768))
source "$(dirname "${BASH_SOURCE[0]}")/../support/game-window.sh"
game_scratch_folder
fail() { fail_keeping "$*" '*.log' '*.ppm'; }
rm -rf "$artifacts"
cd "$work" || exit 1
unzip -q "$zip" || fail "cannot unpack $zip"
unpacked=$(ls -d "$work"/kelmar-*-windows-x64)
cyrillic="с пробелом д" greek="Ελλάδα café 日本" start="$work/старт ελ é"
mkdir "$start"
# A system that ignores the manifest's UTF-8 code page: the setting's value spoilt, same length.
for program in kelmar kelmar-replay; do
  perl -0777 -pe 's/>UTF-8<\/activeCodePage>/>UTF-0<\/activeCodePage>/' "$unpacked/$program.exe" >"$unpacked/$program-legacy.exe"
  cmp -s "$unpacked/$program.exe" "$unpacked/$program-legacy.exe" && fail "$program.exe has no UTF-8 code page to spoil"
done
for name in "$cyrillic" "$greek"; do cp -r "$unpacked" "$work/$name"; done
# Deeper than MAX_PATH (260): six folders of 50 letters each.
deep=$work
for _ in 1 2 3 4 5 6; do deep="$deep/$(printf 'д%.0s' $(seq 1 50))"; done
mkdir -p "$deep" && cp -r "$unpacked" "$deep/game"

# The native replay of a script: its trace and its picture of frame 40.
mkdir native && ln -s "$data" native/data
printf '1 LEFT CTRL\n15 RIGHT SPACE\n30 UP SHIFT\n' >"$start/скрипт é.txt"
cp "$start/скрипт é.txt" native/
replay_args=(--frames 40 --input "скрипт é.txt" --trace "след é.jsonl" --shots "снимки é" --every 40)

# check_replay LOCALE PROGRAM: the replay started from $start writes what the native one does.
check_replay() {
  local locale=$1 program=$2
  rm -rf "$start/след é.jsonl" "$start/снимки é"
  (cd "$start" && LANG=$locale LC_ALL=$locale "$wine_run" "$program" "${replay_args[@]}" >"$work/replay.log" 2>&1) \
    || fail "$locale: $program failed: $(cat "$work/replay.log")"
  cmp -s "$start/след é.jsonl" "$work/reference.jsonl" || fail "$locale: $program wrote another trace than the native replay"
  cmp -s "$start/снимки é/frame-000040.bmp" "$work/reference.bmp" \
    || fail "$locale: $program drew frame 40 otherwise than the native replay (sheets or fonts not read)"
}
(cd native && "$native" "${replay_args[@]}" >"$work/native.log" 2>&1) || fail "the native replay failed: $(cat "$work/native.log")"
mv "native/след é.jsonl" "$work/reference.jsonl" && mv "native/снимки é/frame-000040.bmp" "$work/reference.bmp" \
  || fail "the native replay wrote no trace or picture"
for locale in en_US.UTF-8 ru_RU.UTF-8; do
  for name in "$cyrillic" "$greek"; do
    for variant in "" -legacy; do check_replay "$locale" "$work/$name/kelmar-replay$variant.exe"; done
  done
done
check_replay en_US.UTF-8 "$deep/game/kelmar-replay-legacy.exe"
echo "replays alike in both locales from $cyrillic and $greek, and from a folder of ${#deep} characters"

# Messages name the files as given, in UTF-8; the working folder as the system names it.
for locale in en_US.UTF-8 ru_RU.UTF-8; do
  (cd "$start" && LANG=$locale LC_ALL=$locale "$wine_run" "$work/$cyrillic/kelmar-replay-legacy.exe" --frames 1 \
     --trace "нет папки é/x.jsonl" >"$work/replay.log" 2>&1)
  grep -qxF "kelmar-replay: cannot create the trace file нет папки é/x.jsonl: No such file or directory" "$work/replay.log" \
    || fail "$locale: the message on a missing folder: $(cat "$work/replay.log")"
done
mkdir "$work/один ü"
cp "$unpacked/kelmar-replay-legacy.exe" "$work/один ü/"
(cd "$start" && LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$wine_run" "$work/один ü/kelmar-replay-legacy.exe" --frames 1 >"$work/replay.log" 2>&1)
shown="Z:${start//\//\\}"
grep -qxF "kelmar-replay: note: no data folder in $shown, so nothing is drawn from sprite sheets" "$work/replay.log" \
  || fail "the note on a missing data folder: $(cat "$work/replay.log")"

# Two names of one file, neither there yet: refused before the game starts.
mkdir "$start/long folder name"
short=$(cd "$start" && "$wine_run" cmd /c dir /x 2>/dev/null | tr -d '\r' | awk '/long folder name$/ {print $(NF-3)}')
pairs=("x.txt" "X.TXT" "x.txt" ".\\x.txt" "sub/../x.txt" "x.txt" "long folder name\\d.txt" "${short:-LONG~1}\\D.TXT")
for ((i = 0; i < ${#pairs[@]}; i += 2)); do
  (cd "$start" && LANG=en_US.UTF-8 "$wine_run" "$work/$cyrillic/kelmar.exe" --record "${pairs[i]}" --trace "${pairs[i + 1]}" \
     >"$work/refused.log" 2>&1); status=$?
  [ "$status" = 2 ] && grep -qF "kelmar: --record and --trace name the same file" "$work/refused.log" \
    || fail "--record '${pairs[i]}' --trace '${pairs[i + 1]}': status $status, $(cat "$work/refused.log")"
done
[ -n "$short" ] || fail "Wine gave no 8.3 name of 'long folder name'"
ls "$start" | grep -qix -e x.txt -e d.txt && fail "a refused command line made a file"
echo "refused as one file: ${pairs[*]}"

# The game from the Cyrillic folder, on a system that ignores the UTF-8 setting, in the American locale.
cd "$start" || exit 1
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$wine_run" "$work/$cyrillic/kelmar-legacy.exe" --record "демо é.txt" --trace "игра é.jsonl" \
  >"$work/kelmar.log" 2>&1 &
pid=$!
wait_for_game_window "$pid" >/dev/null || fail "no game window"
for _ in $(seq 1 600); do [ "$(wc -l <"игра é.jsonl" 2>/dev/null || echo 0)" -ge 3 ] && break; sleep 0.05; done
xdotool keydown Left ctrl F12
for _ in $(seq 1 600); do [ "$(stat -c %s screen.bmp 2>/dev/null)" = "$fullSize" ] && break; sleep 0.05; done
xdotool keyup Left ctrl F12
[ "$(stat -c %s screen.bmp 2>/dev/null)" = "$fullSize" ] || fail "F12 wrote no whole screen.bmp into the folder the game was started from"
# F12 is let go once the demo says so; screen.bmp is then the picture of the last frame that held it.
for _ in $(seq 1 600); do tail -n1 "демо é.txt" | grep -qw F12 || break; sleep 0.05; done
quit_with_esc "$pid" || fail "the game did not end cleanly with Esc"
pid=""
[ "$(head -n1 "демо é.txt")" = "# kelmar $version demo" ] || fail "the demo begins '$(head -n1 "демо é.txt" 2>/dev/null)'"
[ -e "$work/$cyrillic/screen.bmp" ] && fail "screen.bmp went beside the game, not where it was started"
last=$(awk '/F12/ {f12 = 1; next} f12 && !/^#/ {print $1 - 1; exit}' "демо é.txt")
[ -n "$last" ] || fail "the demo never lets F12 go"
cp "демо é.txt" "$work/native/demo.txt"
(cd "$work/native" && "$native" --frames "$last" --input demo.txt --shots shots --every "$last" >"$work/native.log" 2>&1) \
  || fail "the native replay of the demo failed: $(cat "$work/native.log")"
# Everything but the frame-rate label, which counts real time.
for picture in screen.bmp "$work/native/shots/frame-$(printf %06d "$last").bmp"; do
  convert "$picture" -fill black -draw 'rectangle 0,0 160,40' "$work/$(basename "$picture" .bmp).ppm" \
    || fail "ImageMagick cannot read $picture"
done
cmp -s "$work/screen.ppm" "$work/frame-$(printf %06d "$last").ppm" \
  || fail "screen.bmp is not the replay's picture of frame $last: the sheets were not drawn"
echo "PASS: the game from $cyrillic played frame $last with its sprites; screen.bmp and the demo in $start"
