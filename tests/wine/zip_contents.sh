#!/usr/bin/env bash
# The Windows zip: one folder kelmar-VERSION-windows-x64 holding the files of
# zip-files.txt; x86-64 Windows programs that need no DLL but SDL2.dll and the
# system's; README.txt with the controls and every option of both programs, in
# Windows line ends, at most 80 columns and with Windows paths; LICENSE.txt with the
# whole licence of everything in it.
# Usage: zip_contents.sh ZIP VERSION
set -u
zip=$1 version=$2 here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="kelmar-$version-windows-x64"
[ "$(basename "$zip")" = "$folder.zip" ] || fail "the zip is named $(basename "$zip")"
listed=$(unzip -Z1 "$zip")
[ -z "$(grep -v "^$folder/" <<<"$listed")" ] || fail "files outside $folder/"
files=$(sed "s|^$folder/||" <<<"$listed" | grep -v -e '/$' -e '^$' | LC_ALL=C sort)
[ "$files" = "$(cat "$here/zip-files.txt")" ] || { fail "the zip's files differ from zip-files.txt:"; diff <(echo "$files") "$here/zip-files.txt" >&2; }
(cd "$work" && unzip -q "$zip") || fail "cannot unpack"
# The system's own libraries, which every Windows has.
system="ADVAPI32.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ole32.dll OLEAUT32.dll SETUPAPI.dll SHELL32.dll USER32.dll VERSION.dll WINMM.dll"
for program in kelmar.exe kelmar-replay.exe SDL2.dll; do
  file=$work/$folder/$program
  x86_64-w64-mingw32-objdump -f "$file" 2>/dev/null | grep -q 'file format pei-x86-64' || fail "$program is no x86-64 Windows program"
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\tDLL Name: //p'); do
    case " $system SDL2.dll " in *" $dll "*) ;; *) fail "$program needs $dll, which is not shipped" ;; esac
  done
done
readme=$work/$folder/README.txt
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt has lines without CR LF"
for word in --window --record --playback --trace --frame-stats --frames --input --shots --every --joystick \
            --sound-effects Ctrl Shift Space F12 Esc Alt+Enter '%LOCALAPPDATA%\Kelmar' 'data\' 'data\sounds'; do
  grep -qF -- "$word" "$readme" || fail "README.txt does not mention $word"
done
# As a Windows user reads it: lines of at most 80 columns, paths with backslashes.
long=$(tr -d '\r' <"$readme" | awk 'length > 80 { print NR ": " $0 }')
[ -z "$long" ] || fail "README.txt has lines over 80 columns: $long"
grep -n -e 'data/' -e 'DIR/' "$readme" && fail "README.txt names paths with forward slashes"
# The licences of everything in the zip, whole (each text's end is there), in UTF-8 with a byte
# order mark and CR LF; none of a Linux distribution's pointers to texts the zip does not hold.
license=$work/$folder/LICENSE.txt
[ "$(head -c 3 "$license" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "LICENSE.txt does not begin with a byte order mark"
iconv -f UTF-8 -t UTF-8 "$license" >/dev/null 2>&1 || fail "LICENSE.txt is no UTF-8"
[ "$(grep -c $'\r$' "$license")" = "$(wc -l <"$license")" ] || fail "LICENSE.txt has lines without CR LF"
for text in "This notice may not be removed or altered from any source distribution" \
            "The FreeType Project LICENSE" "--- end of FTL.TXT ---" \
            "MinGW-w64 runtime licensing" "Lockless Inc." \
            "GCC RUNTIME LIBRARY EXCEPTION" "requirements of the license of GCC." \
            "GNU GENERAL PUBLIC LICENSE" "END OF TERMS AND CONDITIONS" \
            "SIL OPEN FONT LICENSE Version 1.1" "DEALINGS IN THE FONT SOFTWARE."; do
  grep -qF -- "$text" "$license" || fail "LICENSE.txt lacks '$text'"
done
for text in "On Debian" "/usr/share/common-licenses" "Files: debian/"; do
  grep -qF -- "$text" "$license" && fail "LICENSE.txt points to '$text'"
done
[ "$failed" = 0 ] && echo PASS
exit "$failed"
