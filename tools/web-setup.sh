#!/usr/bin/env bash
# Installs what the browser build needs (Debian 12), builds FreeType for
# WebAssembly from Debian's own source package into build-web/freetype/ (kept
# there: later runs only check that it exists), then builds the page and the
# Node programs into build-web/. With --test it also installs what the browser
# checks need (Chromium, its driver, Selenium).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-web"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt_wait=(-o DPkg::Lock::Timeout=600)   # another install may hold the lock

packages=(build-essential cmake dpkg-dev python3 emscripten node-acorn fonts-liberation2)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium chromium-driver python3-selenium)
fi
"$here/tools/install-packages.sh" "${packages[@]}"

# Emscripten finds its JavaScript parser among Debian's Node modules.
export NODE_PATH=/usr/share/nodejs

freetype="$out/freetype"
if [ ! -f "$freetype/lib/libfreetype.a" ]; then
  mkdir -p "$out/src"
  cd "$out/src"
  if ! ls -d freetype-*/ >/dev/null 2>&1; then
    # The source package comes from the same archive the machine installs from.
    if ! apt-get source --print-uris freetype >/dev/null 2>&1; then
      echo "Adding the archive's source entries (deb-src)"
      entries=$(mktemp -d)
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' "$f"
        echo
      done > "$entries"/kelmar-deb-src.sources
      if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$entries"/kelmar-deb-src.list
        $sudo install -m 644 "$entries"/kelmar-deb-src.list /etc/apt/sources.list.d/kelmar-deb-src.list
      fi
      if [ -s "$entries"/kelmar-deb-src.sources ]; then
        $sudo install -m 644 "$entries"/kelmar-deb-src.sources /etc/apt/sources.list.d/kelmar-deb-src.sources
      fi
      $sudo apt-get "${apt_wait[@]}" update -qq
    fi
    # The same version as the native library, so both render the same glyphs.
    version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
    apt-get source -qq "freetype${version:+=$version}" >/dev/null 2>&1 || apt-get source -qq freetype >/dev/null
  fi
  src=$(ls -d "$out"/src/freetype-*/ | head -n 1)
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
