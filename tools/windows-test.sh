#!/usr/bin/env bash
# The Windows build's checks under Wine, against a native build (the folder
# given, default build-release): builds the Windows programs and the zip
# (tools/windows.sh) in a fresh Wine prefix made for this run, packs the zip
# again under another umask and time zone and compares, configures the
# native build again so that it finds them, and runs its tests of the label wine
# (tests/wine/): the replay corpus alike on both, the game on Xvfb, demos.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$here/build-release}" && pwd)
start=$SECONDS
# wrestool and xmllint read the programs' resources; the names outside a code page are tried
# with Wine in a Russian and an American locale.
"$here/tools/install-packages.sh" icoutils libxml2-utils locales
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for locale in ru_RU en_US; do
  grep -qx "$locale.utf8" <<<"$(locale -a)" || $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
done
rm -rf "$here/build-windows/wineprefix"
zip=$("$here/tools/windows.sh" | tail -n 1)
echo "windows build: $((SECONDS - start)) s" >&2
# Packed again later, under another umask and time zone, the zip is the same bytes.
cp "$zip" "$here/build-windows/first.zip"
(umask 002 && TZ=Pacific/Kiritimati "$here/tools/windows.sh" >/dev/null)
if ! cmp "$here/build-windows/first.zip" "$zip"; then
  echo "FAIL: the zip packed again differs from the first" >&2
  exit 1
fi
rm "$here/build-windows/first.zip"
cmake "$native" >/dev/null
cmake --build "$native" -j"$(nproc)" --target kelmar kelmar-replay e2e_screen_check
(cd "$native" && ctest -L wine --output-on-failure --timeout 300)
echo "windows checks: $((SECONDS - start)) s" >&2
