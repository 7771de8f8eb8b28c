#!/usr/bin/env bash
# Installs what the browser build needs (Debian 12), builds FreeType for
# WebAssembly from Debian's own source package into build-web/freetype/ (kept
# there: later runs only check that it exists), then builds the page and the
# Node programs into build-web/. With --test it also installs what the browser
# checks need (Chromium, its driver, Selenium).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-web"

packages=(build-essential cmake dpkg-dev python3 emscripten node-acorn fonts-liberation2)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium chromium-driver python3-selenium)
fi
"$here/tools/install-packages.sh" "${packages[@]}"

# Emscripten finds its JavaScript parser among Debian's Node modules.
export NODE_PATH=/usr/share/nodejs

freetype="$out/freetype"
if [ ! -f "$freetype/lib/libfreetype.a" ]; then
  # The same version as the native library, so both render the same glyphs.
  src=$("$here/tools/debian-source.sh" freetype "$out/src" libfreetype6)
  emcmake cmake -S "$src" -B "$out/freetype-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$freetype" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$out/freetype-build" -j"$(nproc)" >/dev/null
  cmake --install "$out/freetype-build" >/dev/null
fi

cd "$here"
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DKELMAR_FREETYPE_DIR="$freetype" >/dev/null
cmake --build "$out" -j"$(nproc)"
