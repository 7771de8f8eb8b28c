#!/usr/bin/env bash
# The Windows programs' resources as wrestool (icoutils) reads them: group icon
# 101 holding one 32 x 32 image of 16 colors, byte for byte the image of
# app/icon.ico; a version with the product's name and version; a manifest that
# parses, asking for per-monitor DPI awareness (v2), UTF-8 as the active code
# page and long paths, and naming the systems from Windows 7 to 11.
# The programs are the zip's.
# Usage: resources.sh ZIP SOURCE VERSION
set -u
zip=$(realpath "$1") source=$(realpath "$2") version=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$zip") || { echo "FAIL: cannot unpack $zip" >&2; exit 1; }
folder=$(ls -d "$work"/kelmar-*-windows-x64)
# The image of the icon file: what follows its 6-byte directory and one 16-byte entry.
tail -c +23 "$source/app/icon.ico" >"$work/image"

for program in kelmar kelmar-replay; do
  exe=$folder/$program.exe
  listing=$(wrestool -l "$exe")
  echo "$program.exe:"
  sed 's/^/  /' <<<"$listing"
  # The group: reserved 0, type 1, one entry of 32 x 32, 16 colors, 1 plane, 4 bits, then the icon's id.
  wrestool -x --raw --type=14 --name=101 "$exe" >"$work/group" 2>/dev/null
  group=$(od -An -tx1 -v "$work/group" | tr -d ' \n')
  [ "${group:0:28}" = "0000010001002020100001000400" ] && [ ${#group} = 40 ] \
    || fail "$program.exe: group icon 101 is not one 32 x 32 image of 16 colors: '$group'"
  id=$((16#${group:38:2}${group:36:2}))
  wrestool -x --raw --type=3 --name="$id" "$exe" >"$work/icon" 2>/dev/null
  cmp -s "$work/icon" "$work/image" || fail "$program.exe: icon $id of group 101 is not the image of app/icon.ico"

  wrestool -x --raw --type=16 --name=1 "$exe" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 2>/dev/null \
    | tr -c '[:print:]' '\n' | grep -v '^$' >"$work/version"
  # Each value's text follows its name; the description begins with the product's name.
  for pair in "ProductName Kelmar" "FileVersion $version" "ProductVersion $version" \
              "OriginalFilename $program.exe" "FileDescription Kelmar"; do
    value=$(grep -x -A1 "${pair%% *}" "$work/version" | sed -n 2p)
    [ "${value#"${pair#* }"}" != "$value" ] || fail "$program.exe: the version's ${pair%% *} is '$value', not '${pair#* }'"
  done

  wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest.xml" 2>/dev/null
  xmllint --noout "$work/manifest.xml" 2>"$work/xmllint.log" || fail "$program.exe: the manifest does not parse: $(cat "$work/xmllint.log")"
  setting() { xmllint --xpath "string(//*[local-name()='$1'])" "$work/manifest.xml" 2>/dev/null; }
  [ "$(setting dpiAwareness)" = "PerMonitorV2, PerMonitor" ] || fail "$program.exe: dpiAwareness is '$(setting dpiAwareness)'"
  [ "$(setting activeCodePage)" = "UTF-8" ] || fail "$program.exe: activeCodePage is '$(setting activeCodePage)'"
  [ "$(setting longPathAware)" = "true" ] || fail "$program.exe: longPathAware is '$(setting longPathAware)'"
  for os in 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
            4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 35138b9a-5d96-4fbd-8e2d-a2440225f93a; do
    grep -q "supportedOS Id=\"{$os}\"" "$work/manifest.xml" || fail "$program.exe: the manifest does not name the system $os"
  done
done
[ "$failed" = 0 ] && echo PASS
exit "$failed"
