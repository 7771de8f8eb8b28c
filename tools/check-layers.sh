#!/usr/bin/env bash
# Checks the layers' rules that the include roots alone do not enforce, and fails
# naming every file that breaks one:
# - SDL is the SDL device's: nothing of the program, the layer or another device
#   includes an SDL header or names an SDL identifier;
# - nothing above the devices knows which one runs: no file of the program or of
#   the layer includes a device's header, and the program not device.h or
#   events.h, the device edge, either;
# - devices never build window messages: they report what happened through
#   events.h, and the layer makes the messages;
# - a device's folder holds the device alone: the programs' entries live in cli/.
# Only code is read: comments and the text of string literals are left out, so
# prose may name anything. The devices are the folders below devices/, each one
# declared in CMakeLists.txt. A folder that is missing, a file that cannot be read
# or a device declared without its folder (or the other way round) fails the check.
# The tree checked is the one this script sits in, or the folder given.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
program="app gfx input sound game"
status=0
# What cannot be read fails the check, also when found inside a command substitution.
unreadable=$(mktemp)
trap 'rm -f "$unreadable" "$unreadable.code"' EXIT
broken() {
  echo "check-layers: $1" >&2
  echo "$1" >>"$unreadable"
  status=1
}
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}

for folder in $program platform devices; do
  [ -d "$folder" ] || broken "no folder $folder/ to check"
done
[ -f CMakeLists.txt ] || broken "no CMakeLists.txt to read the devices from"
[ $status -eq 0 ] || exit 1

# The devices: the folders below devices/, and the names CMakeLists.txt declares.
devices=$(find devices -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
declared=$(sed -n 's/^[[:space:]]*kelmar_add_device(\([A-Za-z0-9_]*\).*/\1/p' CMakeLists.txt | sort -u)
[ -n "$devices" ] || broken "no device folder below devices/"
for device in $devices; do
  grep -qx "$device" <<<"$declared" || broken "devices/$device/ is declared by no kelmar_add_device in CMakeLists.txt"
done
for device in $declared; do
  [ -d "devices/$device" ] || broken "kelmar_add_device($device) has no folder devices/$device/"
done
grep -qx sdl <<<"$devices" || broken "no SDL device folder devices/sdl/"

# The C++ files of the folders given, one a line; a folder holding none fails.
sources() {
  local folder
  for folder in "$@"; do
    local found
    found=$(find "$folder" \( -type f -o -type l \) \( -name '*.cpp' -o -name '*.h' \)) || broken "cannot list $folder/"
    [ -n "$found" ] || broken "no C++ file in $folder/"
    [ -z "$found" ] || echo "$found"
  done
}

# The code of every file of the folders given, as file:line:text, without comments (the
# compiler's preprocessor takes them out, keeping the lines and naming each file) and without
# what string and character literals hold, except in #include lines.
code_of() {
  local files errors
  files=$(sources "$@")
  [ -n "$files" ] || return 0
  # shellcheck disable=SC2086
  if ! errors=$(g++ -fpreprocessed -dD -E -x c++ $files 2>&1 >"$unreadable.code"); then
    broken "cannot read the code of $*: $errors"
    return
  fi
  awk '
    /^# [0-9]+ "/ { line = $2 - 1; file = substr($3, 2, length($3) - 2); next }
    {
      line++
      if ($0 !~ /^[[:space:]]*#[[:space:]]*include/) {
        gsub(/"([^"\\]|\\.)*"/, "\"\"")
        gsub(/'\''([^'\''\\]|\\.)*'\''/, "'\'''\''")
      }
      if ($0 ~ /[^[:space:]]/) print file ":" line ":" $0
    }' "$unreadable.code"
}

program_code=$(code_of $program)
layer_code=$(code_of platform)
device_code=""
non_sdl_code=""
for device in $devices; do
  this=$(code_of "devices/$device")
  device_code+=$this$'\n'
  [ "$device" = sdl ] || non_sdl_code+=$this$'\n'
done
[ $status -eq 0 ] && [ ! -s "$unreadable" ] || exit 1

matching() { grep -E "$1" <<<"$2" || true; }

sdl='^[^:]*:[0-9]+:.*(#[[:space:]]*include[[:space:]]*[<"]SDL|\bSDL[A-Za-z0-9_]*\b)'
report "SDL named outside devices/sdl/" "$(matching "$sdl" "$program_code"$'\n'"$layer_code"$'\n'"$non_sdl_code")"

device_headers="^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(tr '\n' '|' <<<"$devices" | sed 's/|$//'))/"
report "A device's header included by the program or the layer" \
  "$(matching "$device_headers" "$program_code"$'\n'"$layer_code")"
report "The device edge included by the program" \
  "$(matching '^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"(device|events)\.h"' "$program_code")"

messages='^[^:]*:[0-9]+:(.*\b(WM_[A-Z]+|MK_[A-Z]+|PostMessageA|SendMessageA|MAKELONG|WindowShown|WindowDesktop[A-Za-z]*|WindowMessagesQueued)\b|[[:space:]]*#[[:space:]]*include[[:space:]]*"window\.h")'
report "A device builds window messages (report events through events.h instead)" \
  "$(matching "$messages" "$device_code")"

report "A program's entry inside a device (entries live in cli/)" \
  "$(matching '^[^:]*:[0-9]+:.*\bint[[:space:]]+main[[:space:]]*\(' "$device_code")"
exit $status
