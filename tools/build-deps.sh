#!/usr/bin/env bash
# Installs what debian/control's Build-Depends names and this machine lacks,
# for the dpkg-buildpackage options given (-aARCH for a cross build, -PPROFILES
# such as nocheck; others are ignored): dpkg-checkbuilddeps says whether any is
# missing, apt-get build-dep on the source tree installs them. Waits (up to 10
# minutes) for another install to finish.
#   build-deps.sh [-aARCH] [-PPROFILES] [OTHER-OPTIONS...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
arch="" profiles=""
for option; do
  case $option in
    -a*) arch=${option#-a} ;;
    -P*) profiles=${option#-P} ;;
  esac
done
select=(${arch:+-a "$arch"} ${profiles:+-P "$profiles"})
cd "$here"
missing=$(dpkg-checkbuilddeps "${select[@]}" 2>&1) && exit 0
echo "${missing#dpkg-checkbuilddeps: }"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 build-dep -y -qq --no-install-recommends \
  ${arch:+--host-architecture "$arch"} ${profiles:+--build-profiles "$profiles"} ./
