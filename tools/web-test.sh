#!/usr/bin/env bash
# The browser build's checks, against a native build (the folder given, default
# build-check): the WebAssembly replay's trace of a whole level equals the native
# tool's byte for byte; "Победа!" is drawn alike by both; the page links again
# to the same bytes; the page plays in
# headless Chromium, sounds its effects there with ?sound-effects (and only then),
# and plays, records and takes dropped demos there as the native replay does.
# Pictures and traces are left in build-web/test-output/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$here/build-check}" && pwd)
"$here/tools/web-setup.sh" --test
web="$here/build-web"
out="$web/test-output"
rm -rf "$out"
mkdir -p "$out/run"
# The replays run where F12's screen.bmp may land, with the sheets beside them.
ln -s "$here/data" "$out/run/data"
cd "$out/run"
replay=(--frames 6500 --joystick --input "$here/tests/web/long_play.txt")
"$native/kelmar-replay" "${replay[@]}" --trace "$out/native.jsonl"
node --no-experimental-fetch "$web/kelmar-replay.js" "${replay[@]}" --trace "$out/web.jsonl"
if ! cmp "$out/native.jsonl" "$out/web.jsonl"; then
  echo "FAIL: the WebAssembly replay's trace differs from the native one's" >&2
  exit 1
fi
echo "replay: $(wc -l < "$out/web.jsonl") frames traced alike by x86-64 and wasm32"
# Linked again, the page's files are the same bytes: nothing random or dated gets into them.
rm -rf "$out/page-first"
cp -r "$web/page" "$out/page-first"
rm "$web/page/kelmar.js"
NODE_PATH=/usr/share/nodejs cmake --build "$web" --target kelmar_page >/dev/null
for file in index.html kelmar.data kelmar.js kelmar.wasm; do
  if ! cmp "$out/page-first/$file" "$web/page/$file"; then
    echo "FAIL: the page's $file differs when it is linked again" >&2
    exit 1
  fi
done
echo "page: linked again to the same bytes"
export PYTHONDONTWRITEBYTECODE=1   # the checks import each other; nothing is written beside them
# Debian's python3, which has the selenium module (another python3 may come first on PATH).
/usr/bin/python3 "$here/tests/web/text_match.py" "$native/tests/web/victory_text" "$web/victory_text.js" "$out"
/usr/bin/python3 "$here/tests/web/page_test.py" "$web/page" "$out/page"
/usr/bin/python3 "$here/tests/web/sound_effects_test.py" "$web/page"
version=$("$native/kelmar-replay" --version | sed -n 's/^kelmar-replay //p')
/usr/bin/python3 "$here/tests/web/demo_test.py" "$web/page" "$native/kelmar-replay" "$out/demo" "$version"
