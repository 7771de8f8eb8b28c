#!/usr/bin/env bash
# Checks the layers' rules that the include roots alone do not enforce, and fails
# naming every file that breaks one:
# - SDL is the SDL device's: nothing of the program or the layer outside
#   devices/sdl/ includes an SDL header or names an SDL type or call;
# - nothing above the devices knows which one runs: no file of the program or of
#   the layer's core includes a device's header, and the program not device.h or
#   events.h, the device edge, either;
# - devices never build window messages: they report what happened through
#   events.h, and the layer makes the messages.
set -euo pipefail
cd "$(dirname "$0")/.."
program="app gfx input sound game"
# The devices (kelmar_add_device in CMakeLists.txt).
devices="sdl web headless null"
status=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    status=1
  fi
}
sources() { find "$@" -name '*.cpp' -o -name '*.h'; }

# shellcheck disable=SC2086
report "SDL named outside devices/sdl/" \
  "$(sources $program platform | xargs grep -n "SDL" || true)"

device_headers="#include \"($(echo "$devices" | tr ' ' '|'))/"
# shellcheck disable=SC2086
report "A device's header included by the program or the layer's core" \
  "$(sources $program platform -maxdepth 1 | xargs grep -nE "$device_headers" || true)"
# shellcheck disable=SC2086
report "The device edge included by the program" \
  "$(sources $program | xargs grep -nE '#include "(device|events)\.h"' || true)"

messages='\b(WM_[A-Z]+|MK_[A-Z]+|PostMessageA|SendMessageA|MAKELONG|DeviceWindow|WindowDesktop[A-Za-z]*|WindowMessagesQueued)\b|#include "window.h"'
# shellcheck disable=SC2086
report "A device builds window messages (report events through events.h instead)" \
  "$(sources $(printf "devices/%s " $devices) | xargs grep -nE "$messages" || true)"
exit $status
