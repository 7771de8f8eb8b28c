#!/usr/bin/env bash
# Builds the browser build (tools/web-setup.sh) and measures the page's frame
# rate in headless Chromium against the yield probe's bare loops.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
"$here/tools/web-setup.sh" --test >/dev/null
/usr/bin/python3 "$here/bench/web/run.py" "$here/build-web"
