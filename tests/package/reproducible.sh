#!/usr/bin/env bash
# Builds the packages twice from the same source tree, at once, in two copies
# that differ in all a build should not depend on: the folder (its depth and
# name), the umask, the time zone, the locale, the user (nobody, when run as
# root), the clock (400 days on under faketime, when installed) and the
# build's parallelism; then compares the two builds' .deb, debug symbols
# package, source tarball and .dsc byte for byte. Where they differ, diffoscope
# (when installed) shows where. ARCH (arm64) cross-builds that machine's.
# FIRST, a folder where tools/package.sh built the packages from SOURCE as it
# is (the package tests' build), stands for the first build: only the second
# one is made then.
# Usage: reproducible.sh SOURCE WORK [ARCH] [FIRST]
set -u
source=$1 work=$(realpath -m "$2") arch=${3:-} first_build=${4:-}
# A cross build needs the cross toolchain; where it cannot be installed the check is skipped.
[ -n "$arch" ] && source "$source/tests/cross/toolchain.sh"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# copy FOLDER: the files of the source tree a clone would hold (those git knows, as they are now;
# outside a clone of its own, all but the build folders).
copy() {
  mkdir -p "$1"
  if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
       while IFS= read -r -d '' file; do [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"; done |
       tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    tar -cf - -C "$source" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./obj-*' . |
      tar -xf - -C "$1"
  fi
}
one=$work/one/kelmar
other=$work/two/a/much/deeper/folder/kelmar-tree
[ -n "$first_build" ] || (umask 022 && copy "$one")
(umask 002 && copy "$other")
mkdir -p "$work/two/home"

as_other=()
if [ "$(id -u)" = 0 ]; then
  chown -R nobody:nogroup "$work/two"
  as_other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
late=()
# faketime needs POSIX semaphores (/dev/shm); where it cannot run, the builds' own times differ.
if "${as_other[@]}" faketime -f +400d true >/dev/null 2>&1; then
  late=(faketime -f +400d)
else
  echo "faketime does not run here: the second build keeps the real clock" >&2
fi
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

first=""
if [ -z "$first_build" ]; then
  (cd "$one" && umask 022 && env TZ=UTC LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
     bash tools/package.sh $arch "$work/one/build" >"$work/one.log" 2>&1) &
  first=$!
  first_build=$work/one/build
fi
(cd "$other" && umask 002 && env HOME="$work/two/home" USER=nobody LOGNAME=nobody TZ=Pacific/Kiritimati \
   LC_ALL=POSIX LANG=POSIX DEB_BUILD_OPTIONS="nocheck parallel=1" FAKETIME_DONT_FAKE_MONOTONIC=1 \
   "${as_other[@]}" "${late[@]}" bash tools/package.sh $arch "$work/two/build" >"$work/two.log" 2>&1) &
second=$!
[ -z "$first" ] || wait $first || { fail "the first build failed"; tail -n 30 "$work/one.log" >&2; }
wait $second || { fail "the second build failed"; tail -n 30 "$work/two.log" >&2; }
[ "$failures" = 0 ] || exit 1

host_arch=$(dpkg-architecture ${arch:+-a "$arch"} -q DEB_HOST_ARCH 2>/dev/null)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
for file in "kelmar_${version}_$host_arch.deb" "kelmar-dbgsym_${version}_$host_arch.deb" \
            "kelmar_$version.tar.xz" "kelmar_$version.dsc"; do
  a=$first_build/$file b=$work/two/build/$file
  [ -f "$a" ] && [ -f "$b" ] || { fail "$file was not built twice"; continue; }
  if cmp -s "$a" "$b"; then
    echo "same: $file $(sha256sum <"$a" | cut -c1-16)"
  else
    fail "$file differs between the two builds"
    command -v diffoscope >/dev/null && diffoscope --text - "$a" "$b" | head -n 200 >&2
  fi
done

[ "$failures" = 0 ] && echo PASS
[ "$failures" = 0 ]
