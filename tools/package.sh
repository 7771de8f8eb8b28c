#!/usr/bin/env bash
# Builds the Debian package kelmar_VERSION_ARCH.deb: a release build with
# Debian's hardening flags into the folder given (default build-package/),
# laid out for /usr and packed by CPack; lintian checks it when installed
# (errors fail). Prints the package's path last.
#   package.sh [arm64] [BUILD]
# With arm64 it cross-builds the arm64 package (default folder
# build-package-arm64/), installing the cross compiler and the arm64 libraries
# first (tools/cross-setup.sh); its Depends come from the arm64 libraries.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
arch=""
if [ "${1:-}" = arm64 ]; then
  arch=arm64
  shift
fi
build=${1:-build-package${arch:+-$arch}}
case $build in /*) ;; *) build=$here/$build ;; esac

cross=()
host=()   # runs a command with dpkg's variables of the machine built for
if [ -n "$arch" ]; then
  "$here/tools/cross-setup.sh"
  cross=("-DCMAKE_TOOLCHAIN_FILE=$here/cmake/aarch64-linux-gnu.cmake")
  # CC names the cross compiler, or dpkg-architecture warns that the native one does not fit.
  host=(env CC=aarch64-linux-gnu-gcc dpkg-architecture -a "$arch" -c)
fi
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$("${host[@]}" dpkg-buildflags --get CPPFLAGS) $("${host[@]}" dpkg-buildflags --get CXXFLAGS)"
"$here/tools/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF \
  -DKELMAR_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr "${cross[@]}" \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$("${host[@]}" dpkg-buildflags --get LDFLAGS)"

cd "$build"
rm -f kelmar_*.deb
# dpkg-shlibdeps reads the libraries (and uses the objdump) of the machine built for.
"${host[@]}" cpack -G DEB >cpack.log || { cat cpack.log >&2; exit 1; }
debs=(kelmar_*.deb)
deb=$build/${debs[0]}
if command -v lintian >/dev/null; then
  # Root is how CI runs; lintian only warns about it.
  lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)
else
  echo "lintian is not installed: the package is not checked" >&2
fi
echo "$deb"
