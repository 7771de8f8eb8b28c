#!/usr/bin/env bash
# Fails when a file of the program or the platform layer outside platform/sdl/
# includes an SDL header or names an SDL type or call: SDL is the SDL device's.
# Fails too when a device builds window messages itself: devices report what
# happened through events.h, and the layer makes the messages.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
found=$(grep -rn "SDL" --include=*.cpp --include=*.h app gfx input sound game platform | grep -v "^platform/sdl/" || true)
if [ -n "$found" ]; then
  echo "SDL named outside platform/sdl/:"
  echo "$found"
  status=1
fi
# The devices (kelmar_add_device in CMakeLists.txt).
devices="platform/sdl platform/web platform/headless platform/null"
messages='\b(WM_[A-Z]+|MK_[A-Z]+|PostMessageA|SendMessageA|MAKELONG|DeviceWindow|WindowDesktop[A-Za-z]*|WindowMessagesQueued)\b|#include "window.h"'
# shellcheck disable=SC2086
found=$(grep -rnE "$messages" --include=*.cpp --include=*.h $devices || true)
if [ -n "$found" ]; then
  echo "A device builds window messages (report events through events.h instead):"
  echo "$found"
  status=1
fi
exit $status
