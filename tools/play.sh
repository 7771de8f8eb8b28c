#!/usr/bin/env bash
# Sets up, builds and starts the game from the folder that holds data/,
# with the options given (bash tools/play.sh --window).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/setup.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF
cd "$here"
exec ./build/kelmar "$@"
