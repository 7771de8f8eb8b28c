#!/usr/bin/env bash
# Sets up, builds and starts the game from the folder that holds data/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/setup.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF
cd "$here"
# The game opens the sound device at start but plays nothing; on a machine with
# no sound device at all, let it run silently on SDL's dummy output.
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ ! -e /dev/snd ] && [ -z "${PULSE_SERVER:-}" ] \
   && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; then
  echo "No sound device found: running without sound." >&2
  export SDL_AUDIODRIVER=dummy
fi
exec ./build/kelmar
