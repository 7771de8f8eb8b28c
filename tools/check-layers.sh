#!/usr/bin/env bash
# Fails when a file of the program or the platform layer outside platform/sdl/
# includes an SDL header or names an SDL type or call: SDL is the SDL device's.
set -euo pipefail
cd "$(dirname "$0")/.."
found=$(grep -rn "SDL" --include=*.cpp --include=*.h app gfx input sound game platform | grep -v "^platform/sdl/" || true)
if [ -n "$found" ]; then
  echo "SDL named outside platform/sdl/:"
  echo "$found"
  exit 1
fi
