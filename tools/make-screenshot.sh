#!/usr/bin/env bash
# Makes the README picture, docs/screenshot.png: replays docs/screenshot-play.txt
# through the built kelmar-replay and converts the drawing surface of one frame
# of it (as the game's screenshot writer stores it) to PNG.
# Usage: tools/make-screenshot.sh BUILD_DIR [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
frame=860
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "$1" = "--help" ]; then
  echo "usage: $0 BUILD_DIR [OUTPUT.png]   (default output: $here/docs/screenshot.png)" >&2
  exit 2
fi
replay=$(realpath "$1")/kelmar-replay
output=$(realpath -m "${2:-$here/docs/screenshot.png}")
[ -x "$replay" ] || { echo "no kelmar-replay in $1: build the project first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$here/data" "$work/data"
cd "$work"
"$replay" --frames "$frame" --input "$here/docs/screenshot-play.txt" --shots shots --every "$frame"
# No time stamps or other metadata in the file, so the same replay gives the same bytes.
convert "shots/frame-$(printf %06d "$frame").bmp" -strip -define png:exclude-chunks=date,time "$output"
echo "wrote $output"
