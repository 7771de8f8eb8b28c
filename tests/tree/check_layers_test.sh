#!/usr/bin/env bash
# tools/check-layers.sh on copies of the tree: the tree as it is passes, and so
# does prose naming anything; one violation of each rule planted in a fresh copy
# fails the check, naming the planted file; so do a missing folder, a device
# folder CMakeLists.txt does not declare (a renamed one), and a file that cannot
# be read.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
check="$source/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  (cd "$source" && cp -r app gfx input sound game platform devices CMakeLists.txt "$work/tree/")
}

# passes NAME: the check passes on the copy as it stands.
passes() {
  if ! bash "$check" "$work/tree" >"$work/out" 2>&1; then
    echo "FAIL: $1: the check failed:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

# fails NAME TEXT: the check fails on the copy, and its output holds TEXT.
fails() {
  local status=0
  bash "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    echo "FAIL: $1: the check passed" >&2
    failures=$((failures + 1))
  elif ! grep -qF -- "$2" "$work/out"; then
    echo "FAIL: $1: the check failed without naming $2:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

plant() { printf '%s\n' "$2" >>"$work/tree/$1"; }

fresh
passes "the tree as it is"

fresh
plant game/world.cpp '// SDL_Init and WM_KEYDOWN in a comment; #include "sdl/sdl_device.h"'
plant platform/gdi.cpp '/* SDL_Quit over
   two lines */ static const char* const SdlNote = "SDL_Init, WM_KEYDOWN";'
plant devices/null/null_device.cpp '// a device never posts WM_KEYDOWN; int main() lives in cli/'
plant devices/web/web_input.cpp "static const char Quote = '\"'; // SDL_Init"
passes "prose and strings naming SDL, devices and messages"

# One planted violation each: file, code, what the report names.
while IFS='|' read -r file line named; do
  fresh
  plant "$file" "$line"
  fails "$line in $file" "$named"
done <<'EOF'
platform/host/posix/host.cpp|#include <SDL2/SDL.h>|platform/host/posix/host.cpp:
game/random.cpp|static int SDL_Count;|game/random.cpp:
devices/null/null_device.cpp|static int SDL_Count;|devices/null/null_device.cpp:
platform/gdi.cpp|#include "headless/headless.h"|platform/gdi.cpp:
platform/host/windows/host.cpp|#include "sdl/sdl_device.h"|platform/host/windows/host.cpp:
gfx/draw.cpp|#include "web/web_device.h"|gfx/draw.cpp:
game/world.cpp|#include "events.h"|game/world.cpp:
input/input.cpp|#include "device.h"|input/input.cpp:
devices/web/web_input.cpp|static const int Message = WM_KEYDOWN;|devices/web/web_input.cpp:
devices/headless/headless_device.cpp|#include "window.h"|devices/headless/headless_device.cpp:
devices/null/null_device.cpp|int main() { return 0; }|devices/null/null_device.cpp:
EOF

# A device the folder holds and CMakeLists.txt declares is a device to the check.
fresh
mkdir "$work/tree/devices/extra"
plant devices/extra/extra_device.cpp '#include "device.h"'
plant CMakeLists.txt 'kelmar_add_device(extra SOURCES devices/extra/extra_device.cpp)'
passes "a new device, declared"
plant game/world.cpp '#include "extra/extra_device.h"'
fails "the program including the new device's header" "game/world.cpp:"

fresh
mkdir "$work/tree/devices/extra"
plant devices/extra/extra_device.cpp '#include "device.h"'
fails "a device folder nothing declares" "devices/extra/"

fresh
mv "$work/tree/devices/null" "$work/tree/devices/nil"
fails "a renamed device folder" "kelmar_add_device(null)"

fresh
rm -rf "$work/tree/sound"
fails "a missing program folder" "sound/"

fresh
ln -s nowhere.cpp "$work/tree/gfx/gone.cpp"
fails "a file that cannot be read" "gfx/gone.cpp"

fresh
find "$work/tree/devices/null" -name '*.cpp' -delete
find "$work/tree/devices/null" -name '*.h' -delete
fails "a device folder without code" "devices/null/"

if [ $failures -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "check-layers: every planted violation failed the check, the tree and its prose passed"
