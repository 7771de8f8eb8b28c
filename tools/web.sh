#!/usr/bin/env bash
# Installs what is missing, builds the page into build-web/ and serves it on
# this machine only (127.0.0.1). The port is the first argument (default 8000).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
"$here/tools/web-setup.sh"
echo "Kelmar in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$here/build-web/page"
