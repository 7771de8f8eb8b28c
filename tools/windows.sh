#!/usr/bin/env bash
# Builds the game for Windows x86-64 with mingw-w64 (Debian 12) and packs
# build-windows/kelmar-VERSION-windows-x64.zip: kelmar.exe, kelmar-replay.exe,
# SDL2.dll, data\, the fonts, README.txt and the licences. Installs what is
# missing; SDL2 and FreeType are built for mingw from Debian's own source
# packages once, into build-windows/deps/ (later runs only check that they are
# there). README.txt takes the programs' own --help, run under Wine in the
# prefix build-windows/wineprefix (made when missing). Prints the zip's path last.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-windows"
deps="$out/deps"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
# unzip: the checks unpack the zip they test. wine: the wine command, to try the zip with.
"$here/tools/install-packages.sh" g++-mingw-w64-x86-64-posix wine64 wine cmake dpkg-dev zip unzip fonts-liberation2
toolchain="$here/cmake/mingw-w64.cmake"
# The same zip from the same source, whenever and wherever it is built: every time in it is the
# date of debian/changelog's newest entry (the mingw linker stamps each .exe and DLL with it),
# and no build folder is named in a program.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
prefix_map="-ffile-prefix-map=$here=. -ffile-prefix-map=$out=."

timed() {   # timed NAME COMMAND...: runs the command quietly, says how long it took
  local start=$SECONDS step=$1
  shift
  "$@" >"$out/$step.log" 2>&1 || { cat "$out/$step.log" >&2; echo "windows.sh: $step failed" >&2; exit 1; }
  echo "$step: $((SECONDS - start)) s" >&2
}

build_sdl2() {
  local src
  src=$("$here/tools/debian-source.sh" libsdl2 "$out/src" libsdl2-2.0-0)
  cmake -S "$src" -B "$out/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DCMAKE_C_FLAGS="$prefix_map"
  cmake --build "$out/sdl2-build" -j"$jobs"
  cmake --install "$out/sdl2-build"
  cp "$src/LICENSE.txt" "$deps/SDL2-LICENSE.txt"
}

build_freetype() {
  local src
  src=$("$here/tools/debian-source.sh" freetype "$out/src" libfreetype6)
  cmake -S "$src" -B "$out/freetype-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_C_FLAGS="$prefix_map" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$out/freetype-build" -j"$jobs"
  cmake --install "$out/freetype-build"
  cp "$src/docs/FTL.TXT" "$deps/FreeType-LICENSE.txt"
}

# The licences of the mingw-w64 runtime and its POSIX threads, which are linked into the
# programs, as the runtime's own source gives them for programs linked with it.
fetch_runtime_licences() {
  local src
  src=$("$here/tools/debian-source.sh" mingw-w64 "$out/src" mingw-w64-x86-64-dev)
  cp "$src/COPYING.MinGW-w64-runtime/COPYING.MinGW-w64-runtime.txt" "$deps/MinGW-w64-runtime-LICENSE.txt"
  cp "$src/mingw-w64-libraries/winpthreads/COPYING" "$deps/winpthreads-LICENSE.txt"
}

mkdir -p "$out"
[ -f "$deps/bin/SDL2.dll" ] && [ -f "$deps/SDL2-LICENSE.txt" ] || timed sdl2 build_sdl2
[ -f "$deps/lib/libfreetype.a" ] && [ -f "$deps/FreeType-LICENSE.txt" ] || timed freetype build_freetype
# An import library that loads SDL2.dll at the first call into it rather than at start, so that
# kelmar.exe started without the DLL beside it can say what is missing.
delay_library() {
  { echo "LIBRARY SDL2.dll"; echo "EXPORTS"
    x86_64-w64-mingw32-objdump -p "$deps/bin/SDL2.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
      | sed -n 's/^\t\[ *[0-9]*\] //p'; } >"$out/SDL2.def"
  x86_64-w64-mingw32-dlltool --input-def "$out/SDL2.def" --dllname SDL2.dll --output-delaylib "$deps/lib/libSDL2.delay.a"
}
[ -f "$deps/lib/libSDL2.delay.a" ] && [ "$deps/lib/libSDL2.delay.a" -nt "$deps/bin/SDL2.dll" ] || timed sdl2-delay delay_library
[ -f "$deps/MinGW-w64-runtime-LICENSE.txt" ] && [ -f "$deps/winpthreads-LICENSE.txt" ] \
  || timed runtime-licences fetch_runtime_licences

build="$out/build"
timed configure cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELMAR_WINDOWS_PREFIX="$deps" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF -DCMAKE_CXX_FLAGS="$prefix_map"
timed build cmake --build "$build" -j"$jobs" --target kelmar kelmar-replay
# The programs run from the build folder as from the zip: SDL2.dll and the fonts beside them.
cp "$deps/bin/SDL2.dll" "$build/"
mkdir -p "$build/fonts"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-{Regular,Bold}.ttf "$build/fonts/"

# Wine runs the programs for their --help.
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Without a display and without .NET and HTML engines, nothing asks to download them.
  timed wineboot env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i
fi

version=$("$wine" "$build/kelmar.exe" --version | tr -d '\r')
version=${version#kelmar }
name="kelmar-$version-windows-x64"
stage="$out/$name"
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$stage/data/sounds" "$stage/fonts"
for program in kelmar kelmar-replay; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/$program.exe"
done
cp "$deps/bin/SDL2.dll" "$stage/"
cp "$here"/data/*.bmp "$stage/data/"
cp "$here"/data/sounds/*.wav "$stage/data/sounds/"
cp "$build"/fonts/*.ttf "$stage/fonts/"
{
  printf 'Kelmar %s for Windows (64-bit)\n\n' "$version"
  printf 'Start kelmar.exe. The folder may be anywhere, Program Files too; keep\n'
  printf 'SDL2.dll, data and fonts beside kelmar.exe. kelmar-replay.exe runs the game\n'
  printf 'without a window from an input script (for tests and demos).\n\n'
  printf 'For the sound effects, start kelmar.exe --sound-effects: from a command\n'
  printf 'prompt, or from a shortcut to kelmar.exe with --sound-effects added at the\n'
  printf 'end of its Target (the sounds are in data\\sounds).\n\n'
  "$wine" "$build/kelmar.exe" --help | tr -d '\r'
  printf '\n\n'
  "$wine" "$build/kelmar-replay.exe" --help | tr -d '\r'
} | sed 's|\bdata/|data\\|g; s|\bDIR/|DIR\\|g; s/$/\r/' >"$stage/README.txt"
# The licences of everything in the zip, whole, as a Windows user reads them: UTF-8 with a
# byte order mark (FreeType's has a copyright sign), CR LF.
# section TITLE: a heading between the licences.
section() { printf '\n\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr -c '\n' '=')"; }
# A paragraph of a Debian copyright file (the one of Files: PATTERN) as plain text.
paragraph() { sed -n "/^Files: $1\$/,/^\$/p" "$2" | sed '/^Files:/d; s/^ \.$//; s/^ //'; }
{
  printf '\xef\xbb\xbf'
  printf 'Kelmar %s for Windows: the licences of what this zip holds\n' "$version"
  section "kelmar.exe, kelmar-replay.exe, data (the Kelmar developers)"
  paragraph '\*' "$here/debian/copyright"
  section "SDL2.dll: Simple DirectMedia Layer $(sed -n 's/^Version: //p' "$deps/lib/pkgconfig/sdl2.pc"), zlib licence"
  cat "$deps/SDL2-LICENSE.txt"
  section "FreeType (inside the programs): the FreeType Project licence"
  cat "$deps/FreeType-LICENSE.txt"
  section "The mingw-w64 runtime (inside the programs)"
  cat "$deps/MinGW-w64-runtime-LICENSE.txt"
  section "The mingw-w64 POSIX threads library, winpthreads (inside the programs)"
  cat "$deps/winpthreads-LICENSE.txt"
  section "The GCC runtime libraries, libgcc and libstdc++ (inside the programs)"
  printf 'The GNU General Public License, version 3, with the GCC Runtime Library Exception 3.1:\n\n'
  awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ { on = 1 } on { print } on && /requirements of the license of GCC\.$/ { exit }' \
    /usr/share/doc/g++-mingw-w64-x86-64-posix/copyright
  printf '\n\n'
  cat /usr/share/common-licenses/GPL-3
  section "fonts\\*.ttf: Liberation fonts 2, SIL Open Font License 1.1"
  paragraph '\*' /usr/share/doc/fonts-liberation2/copyright
} | sed 's/$/\r/' >"$stage/LICENSE.txt"
# Members in the order of their names, with the usual modes and the changelog's time, and no
# extra fields (the owner, times in the local zone).
chmod -R u+rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$out" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$name.zip")
echo "zip: $(stat -c %s "$out/$name.zip") bytes; kelmar.exe $(stat -c %s "$stage/kelmar.exe"), kelmar-replay.exe $(stat -c %s "$stage/kelmar-replay.exe"), SDL2.dll $(stat -c %s "$stage/SDL2.dll")" >&2
echo "$out/$name.zip"
