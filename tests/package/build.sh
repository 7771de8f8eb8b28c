#!/usr/bin/env bash
# Builds the package with tools/package.sh into WORK/build (lintian errors fail
# it) and unpacks it with dpkg-deb into WORK/root, as the other package tests
# expect to find it. ARCH (arm64) cross-builds the package of that machine.
# Usage: build.sh SOURCE WORK [ARCH]
set -euo pipefail
source=$1 work=$2 arch=${3:-}
mkdir -p "$work"
deb=$(bash "$source/tools/package.sh" $arch "$work/build" | tail -n1)
rm -rf "$work/root"
dpkg-deb -x "$deb" "$work/root"
ln -sfn "$deb" "$work/kelmar.deb"
echo "unpacked $deb into $work/root"
