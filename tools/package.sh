#!/usr/bin/env bash
# Builds the Debian package kelmar_VERSION_ARCH.deb: a release build with
# Debian's hardening flags into the folder given (default build-package/),
# laid out for /usr and packed by CPack; lintian checks it when installed
# (errors fail). Prints the package's path last.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-package}
case $build in /*) ;; *) build=$here/$build ;; esac

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
"$here/tools/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMAR_TESTS=OFF -DKELMAR_BENCH=OFF \
  -DKELMAR_SANITIZE=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"

cd "$build"
rm -f kelmar_*.deb
cpack -G DEB >cpack.log || { cat cpack.log >&2; exit 1; }
debs=(kelmar_*.deb)
deb=$build/${debs[0]}
if command -v lintian >/dev/null; then
  # Root is how CI runs; lintian only warns about it.
  lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)
else
  echo "lintian is not installed: the package is not checked" >&2
fi
echo "$deb"
