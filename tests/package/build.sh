#!/usr/bin/env bash
# Builds the packages with tools/package.sh into WORK/build (lintian errors and
# warnings fail it; the tests that dpkg-buildpackage would run after the build
# are the suite's own, so nocheck leaves them out) and unpacks the .deb with dpkg-deb into WORK/root, as the other package tests
# expect to find it. ARCH (arm64) cross-builds the package of that machine.
# Usage: build.sh SOURCE WORK [ARCH]
set -euo pipefail
source=$1 work=$2 arch=${3:-}
mkdir -p "$work"
deb=$(DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" bash "$source/tools/package.sh" $arch "$work/build" | tail -n1)
rm -rf "$work/root"
dpkg-deb -x "$deb" "$work/root"
ln -sfn "$deb" "$work/kelmar.deb"
echo "unpacked $deb into $work/root"
