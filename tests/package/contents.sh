#!/usr/bin/env bash
# Checks the unpacked package in WORK/root against files.txt, its control
# fields, the modes of its files, the machine its programs are built for, its
# icons (read by ImageMagick), and runs the desktop's validators and lintian on
# it. ARCH is the package's architecture (default this machine's).
# Usage: contents.sh WORK [ARCH]
set -u
work=$1 here=$(cd "$(dirname "$0")" && pwd)
arch=${2:-$(dpkg --print-architecture)}
root=$work/root deb=$work/kelmar.deb
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

listed=$(cd "$root" && find . -type f -printf '%p\n' -o -type l -printf '%p -> %l\n' | LC_ALL=C sort)
if [ "$listed" != "$(cat "$here/files.txt")" ]; then
  fail "the package's files differ from tests/package/files.txt:"
  diff <(echo "$listed") "$here/files.txt" >&2
fi
executables=$(cd "$root" && find . -type f -perm /111 | LC_ALL=C sort | tr '\n' ' ')
[ "$executables" = "./usr/games/kelmar ./usr/lib/games/kelmar/kelmar ./usr/lib/games/kelmar/kelmar-replay " ] \
  || fail "executable files: $executables"
others=$(cd "$root" && find . -type f ! -perm /111 ! -perm 0644)
[ -z "$others" ] || fail "files not 0644: $others"

field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
[ "$(field Package)" = kelmar ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(basename "$(readlink -f "$deb")")" = "kelmar_${version}_$arch.deb" ] \
  || fail "file name $(readlink -f "$deb")"
# The programs are built for that machine: file names its processor as dpkg-architecture does.
cpu=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_CPU 2>/dev/null | tr _ -)
for program in kelmar kelmar-replay; do
  file -b "$root/usr/lib/games/kelmar/$program" | grep -qE "^ELF 64-bit .*[ ,]${cpu}," \
    || fail "$program is not a program for $cpu: $(file -b "$root/usr/lib/games/kelmar/$program")"
done
for needed in fonts-liberation2 libsdl2-2.0-0 libfreetype6 libfontconfig1 libc6; do
  field Depends | tr ',' '\n' | grep -q "^ *$needed\b" || fail "Depends lacks $needed: $(field Depends)"
done
[ "$(field Recommends)" = xfonts-base ] || fail "Recommends: $(field Recommends)"
field Description | grep -q 'space shooter' || fail "Description: $(field Description)"

# One version everywhere: package, newest metainfo release, man pages.
metainfo=$root/usr/share/metainfo/org.kelmar.Kelmar.metainfo.xml
grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | grep -q "\"$version\"" \
  || fail "the newest release in the metainfo is not $version"
for page in kelmar kelmar-replay; do
  zcat "$root/usr/share/man/man6/$page.6.gz" | head -n1 | grep -q "\"kelmar $version\"" \
    || fail "$page.6 does not name version $version"
done

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kelmar.png
  got=$(identify -format '%m %w %h %A' "$icon" 2>&1)
  case "$got" in
    "PNG $size $size Blend" | "PNG $size $size True") ;;
    *) fail "icon ${size}x${size}: $got" ;;
  esac
  # The ship covers about a third of its square, on a transparent ground.
  cover=$(convert "$icon" -alpha extract -format '%[fx:int(mean*100+0.5)] %[fx:int(p[0,0]*100)]' info: 2>&1)
  case "$cover" in
    2[0-9]" 0" | 3[0-9]" 0" | 4[0-5]" 0") ;;
    *) fail "icon ${size}x${size}: coverage and corner alpha (%) $cover" ;;
  esac
done
desktop=$root/usr/share/applications/org.kelmar.Kelmar.desktop
grep -qx 'Exec=/usr/games/kelmar' "$desktop" || fail "the desktop entry does not start the launcher"
grep -qx 'Icon=kelmar' "$desktop" || fail "the desktop entry does not name the icons"

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian"

[ "$failures" = 0 ] && echo PASS
[ "$failures" = 0 ]
