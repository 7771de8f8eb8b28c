#!/usr/bin/env bash
# Builds the Debian source package and the binary package kelmar_VERSION_ARCH.deb
# with dpkg-buildpackage, from a copy of the source tree in the folder given
# (default build-package/): the files git knows (or, outside a clone, all but
# the build folders), so a build folder never gets into the source package.
# Installs the build dependencies debian/control names when missing; lintian
# checks the .changes, .dsc and .deb when installed (errors and warnings fail).
# Prints the package's path last.
#   package.sh [arm64] [BUILD]
# With arm64 it cross-builds the arm64 package (default folder
# build-package-arm64/), installing the cross compiler and the arm64 libraries
# first (tools/cross-setup.sh); its Depends come from the arm64 libraries.
# DEB_BUILD_OPTIONS passes on (nocheck leaves out the tests that run after the
# build; a cross build never runs them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
arch=""
if [ "${1:-}" = arm64 ]; then
  arch=arm64
  shift
fi
build=${1:-build-package${arch:+-$arch}}
case $build in /*) ;; *) build=$here/$build ;; esac

options=(-us -uc)
profiles=()
if [ -n "$arch" ]; then
  "$here/tools/cross-setup.sh"
  options+=("-a$arch")
  profiles=(cross nocheck)
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }nocheck"
elif [[ " ${DEB_BUILD_OPTIONS:-} " = *" nocheck "* ]]; then
  profiles=(nocheck)
fi
[ ${#profiles[@]} -gt 0 ] && options+=("-P$(IFS=,; echo "${profiles[*]}")")
"$here/tools/install-packages.sh" dpkg-dev
"$here/tools/build-deps.sh" "${options[@]}"

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
source=$build/kelmar-$version
mkdir -p "$build"
rm -rf "$source" "$build"/kelmar_* "$build"/kelmar-dbgsym_*
mkdir "$source"
# The copy's modes and times are the same whatever the umask and time it was checked out with.
# A tree that is not a clone of its own (a source archive, perhaps unpacked inside a clone) is copied whole.
if [ "$(git -C "$here" rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' file; do [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"; done |
     tar --null -T - -cf -) | tar -xf - -C "$source"
else
  tar -cf - -C "$here" --exclude='./build' --exclude='./build-*' --exclude='./obj-*' . | tar -xf - -C "$source"
fi
chmod -R u+rwX,go=rX "$source"
find "$source" -exec touch -h -d "@$(dpkg-parsechangelog -l "$here/debian/changelog" -S Timestamp)" {} +

cd "$source"
dpkg-buildpackage "${options[@]}" >"$build/build.log" 2>&1 || { tail -n 60 "$build/build.log" >&2; exit 1; }
host_arch=$(dpkg-architecture ${arch:+-a "$arch"} -q DEB_HOST_ARCH 2>/dev/null)
changes=$build/kelmar_${version}_$host_arch.changes
deb=$build/kelmar_${version}_$host_arch.deb
if command -v lintian >/dev/null; then
  # Root is how CI runs; lintian only warns about it.
  lintian --pedantic --fail-on error,warning "$changes" 2> >(grep -v 'running with root privileges' >&2)
else
  echo "lintian is not installed: the packages are not checked" >&2
fi
echo "$deb"
